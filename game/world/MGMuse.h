#ifndef GAME_WORLD_MGMUSE_H
#define GAME_WORLD_MGMUSE_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/brains/MGMuseBrain.h"
#include "game/world/MGTalkingCreature.h"

class TLuaTable;

class MGMuseDesc : public MGAnimatedObjectDesc {
 public:
  MGMuseDesc();
  ~MGMuseDesc() override;
  MGMuseDesc(const MGMuseDesc&) = delete;
  MGMuseDesc& operator=(const MGMuseDesc&) = delete;

  MGMuseBrainDesc* m_BrainDesc = nullptr;
};

// The muse of the stage. She stands, faces right whatever she plays, and talks when the scripts ask; her brain
// must stay idle.
class MGMuse : public MGTalkingCreature, public HX2DIPickable {
 public:
  MGMuse();
  ~MGMuse() override;
  MGMuse(const MGMuse&) = delete;
  MGMuse& operator=(const MGMuse&) = delete;

  // The names, the renderable's and animated object's keys, "can_think".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGMuseDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // An intention in her brain is error 13, each frame.
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines only.
  ErrorCodeID Save(HX2DFile* pFile) override;

  MGMuseBrain* GetBrain() const { return m_pBrain; }

 protected:
  // Whatever she plays, she faces right: an animation that SetAnim did not turn over is turned here.
  void FaceRight();

  MGMuseBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGMUSE_H
