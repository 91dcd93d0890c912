#ifndef ENGINE_RENDER_HX2DIDRAGGABLE_H
#define ENGINE_RENDER_HX2DIDRAGGABLE_H

#include "sdk/core/Types.h"

// A second base of the world objects the player can carry with the pointer. The game sets the dragging flag at
// the start of a drag and clears it at the drop; the points are world positions.
class HX2DIDraggable {
 public:
  virtual ~HX2DIDraggable() = default;
  virtual void OnStartDrag(const TVec2& vWorldPoint) = 0;
  virtual void OnDrag(const TVec2& vWorldPoint) = 0;
  virtual void OnDrop(const TVec2& vWorldPoint) = 0;

  bool m_bDragging = false;
};

#endif // ENGINE_RENDER_HX2DIDRAGGABLE_H
