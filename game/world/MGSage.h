#ifndef GAME_WORLD_MGSAGE_H
#define GAME_WORLD_MGSAGE_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/world/MGAnimatedObject.h"

class HX2DTimer;
class TLuaTable;

// The sage's loaded and saved flags: his first click is still to come; the scripts have made him first-clickable.
struct MGSageData {
  bool m_bFirstClic = true;
  bool m_bFirstClickable = false;
};

class MGSageDesc : public MGAnimatedObjectDesc, public MGSageData {};

// The sage of the marsh. He stands and talks when the scripts ask; once they made him first-clickable, a click on
// him opens the quest element that waits for a click on him. He has no brain.
class MGSage : public MGAnimatedObject, public HX2DIPickable, protected MGSageData {
 public:
  MGSage();
  ~MGSage() override;
  MGSage(const MGSage&) = delete;
  MGSage& operator=(const MGSage&) = delete;

  // The names, the renderable's and animated object's keys, "first_clic", "first_clickable".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGSageDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, "first_clic", "first_clickable".
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override;

  void StartTalking(float fSeconds);
  bool IsTalking() const { return m_pTalkTimer != nullptr; }

  bool IsFirstClickable() const { return m_bFirstClickable; }
  void SetFirstClickable(bool bFirstClickable) { m_bFirstClickable = bFirstClickable; }
  bool IsFirstClic() const { return m_bFirstClic; }

 protected:
  HX2DTimer* m_pTalkTimer = nullptr;  // owned; null when not talking
};

#endif // GAME_WORLD_MGSAGE_H
