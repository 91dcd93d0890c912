#ifndef GAME_WORLD_MGFADINGOBJECT_H
#define GAME_WORLD_MGFADINGOBJECT_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/world/MGStaticObject.h"

// What a fading object reads beyond its picture; "fading" is also saved.
struct MGFadingObjectData {
  // How many frames a fade lasts; 0 or less empties the picture in one frame.
  int m_iFadingTime = 0;
  bool m_bFading = false;
  // The Lua function called once when a fade ends; "" for none.
  str m_sCallback;
};

class MGFadingObjectDesc : public HX2DRenderableObjectDesc, public MGDecorImageData, public MGFadingObjectData {};

// A still picture that can fade out and then tell the scripts (a tutorial arrow, say). It shows at full alpha
// until the scripts set it fading (SetFading); it then loses 1 / fading time of alpha every frame, hides itself
// when nothing is left, stops fading and calls its callback once. SetAlpha (name, 1) brings it back for another
// fade. A save keeps the alpha and the flag, so a fade under way goes on after loading.
class MGFadingObject : public HX2DRenderableObject, protected MGDecorImageData, protected MGFadingObjectData {
 public:
  MGFadingObject();

  // Reads the picture's keys (a missing "image" is ERROR_MISSING_PARAMETER), then "fading_time", "fading" and
  // "callback".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFadingObjectDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // One frame of the fade (fDt is not used: a fade counts frames). 1 when the callback failed (reported).
  ErrorCodeID Update(float fDt) override;
  // The renderable lines, then "alpha" and "fading".
  ErrorCodeID Save(HX2DFile* pFile) override;

  bool IsFading() const { return m_bFading; }
  void SetFading(bool bFading) { m_bFading = bFading; }
};

#endif // GAME_WORLD_MGFADINGOBJECT_H
