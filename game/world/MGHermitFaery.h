#ifndef GAME_WORLD_MGHERMITFAERY_H
#define GAME_WORLD_MGHERMITFAERY_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/brains/MGHermitFaeryBrain.h"
#include "game/world/MGTalkingCreature.h"

class TLuaTable;

class MGHermitFaeryDesc : public MGAnimatedObjectDesc, public MGFlightZoneData {
 public:
  MGHermitFaeryDesc();
  ~MGHermitFaeryDesc() override;
  MGHermitFaeryDesc(const MGHermitFaeryDesc&) = delete;
  MGHermitFaeryDesc& operator=(const MGHermitFaeryDesc&) = delete;

  MGHermitFaeryBrainDesc* m_BrainDesc = nullptr;
};

// The hermit faery of the glade. She would fly like a bee, pulled onto the walkable area, if her brain held a move
// (her constructor gives it none); the scripts make her talk for a while with StartTalking.
class MGHermitFaery : public MGTalkingCreature, public HX2DIPickable, protected MGFlightZoneData {
 public:
  // Builds the brain and reads "hermit_faery_flying_speed".
  MGHermitFaery();
  // Unregisters (and so deletes) its brain.
  ~MGHermitFaery() override;
  MGHermitFaery(const MGHermitFaery&) = delete;
  MGHermitFaery& operator=(const MGHermitFaery&) = delete;

  // As the bee's: the names, the renderable's and animated object's keys, "can_think" and the zone.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGHermitFaeryDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // While she talks she does not move, and her animation changes only at the last frame of the one playing.
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines and the zone; her brain is not saved.
  ErrorCodeID Save(HX2DFile* pFile) override;

  MGHermitFaeryBrain* GetBrain() const { return m_pBrain; }
  const MGFlightZoneData& GetFlightZone() const { return *this; }

 protected:
  MGHermitFaeryBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGHERMITFAERY_H
