#ifndef ENGINE_RENDER_HX2DIDROPINTERACTION_H
#define ENGINE_RENDER_HX2DIDROPINTERACTION_H

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class HX2DRenderableObject;

// A second base of the world objects something can be dropped on. When the player lets go of a carried object
// over one of them, the game's drop test asks the front-most for the place the dropped object should stand, then
// hands it the object.
class HX2DIDropInteraction {
 public:
  virtual ~HX2DIDropInteraction() = default;
  virtual ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) = 0;
  // Where pObject should stand once dropped here; false when it cannot be dropped here.
  virtual bool GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) = 0;
};

#endif // ENGINE_RENDER_HX2DIDROPINTERACTION_H
