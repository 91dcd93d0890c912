#ifndef GAME_WORLD_MGSPIRIT_H
#define GAME_WORLD_MGSPIRIT_H

#include "engine/render/HX2DIDropInteraction.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGZone.h"

class MGAnimal;
class MGAnimalDesc;
class MGSpiritBrain;
class MGSpiritBrainDesc;
class TLuaTable;

// A spirit's description: its own (animated object) keys, and the descriptions of its brain and its pet, which
// the description owns.
class MGSpiritDesc : public MGAnimatedObjectDesc {
 public:
  MGSpiritDesc() = default;
  ~MGSpiritDesc() override;
  MGSpiritDesc(const MGSpiritDesc&) = delete;
  MGSpiritDesc& operator=(const MGSpiritDesc&) = delete;

  MGSpiritBrainDesc* m_pBrainDesc = nullptr;
  MGAnimalDesc* m_AnimalDesc = nullptr;
};

// An enemy spirit haunting a zone (class PNJ). It flies toward the positions its brain's intentions give, faster
// when a musician pushes it back, flickers in transparency on real time (also while the game is paused), wears an
// aura and a looping drone. A villager dropped on it starts playing music against it. Its zone banishes it once
// the zone's fog is gone.
class MGSpirit : public MGAnimatedObject, public HX2DIDropInteraction, public HX2DIPickable, public MGIZoneSpirit {
 public:
  // Makes the pet and the brain.
  MGSpirit();
  // Unregisters (and so deletes) the pet and the brain, and unlinks every villager and the zone from them.
  ~MGSpirit() override;
  MGSpirit(const MGSpirit&) = delete;
  MGSpirit& operator=(const MGSpirit&) = delete;

  // Fills the description (and its brain's and pet's) from a saved or scripted table.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGSpiritDesc* pDesc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, "default = false", the pet's position and the brain's lines.
  ErrorCodeID Save(HX2DFile* pFile) override;

  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override;
  // The drop distance from the spirit toward the dropped object (to the right when on the spirit's own point).
  bool GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) override;

  // Stops the drone, and the win and go-away sounds when they play.
  ErrorCodeID KillSounds();

  // The zone's banishment: sounds, aura, fighters and protectors released.
  ErrorCodeID PrepareBanishment() override;
  ObjectID GetSpiritID() const override { return GetID(); }

  // The flicker's alpha at platform time t (ms): 1 at t = 0, down to fLow at half a period; 1 for a period <= 0.
  static float FlickerAlpha(double dTimeMs, float fPeriod, float fLow);
  // The hum a spirit plays (an effect's sound, looping) from its making to its banishment.
  static const char* GetLoopSound();

  MGSpiritBrain* GetBrain() const { return m_pBrain; }
  MGAnimal* GetAnimal() const { return m_pAnimal; }
  float GetDropDistance() const { return m_fDropDistance; }
  float GetSpeedWhenPushedByMusician() const { return m_fSpeedWhenPushedByMusician; }
  float GetAlphaAnimationPeriod() const { return m_fAlphaAnimationPeriod; }
  float GetAlphaLowLimit() const { return m_fAlphaLowLimit; }

 protected:
  // One frame of flight toward the running intention's next point.
  void Fly(float fDt);

  MGAnimal* m_pAnimal = nullptr;
  MGSpiritBrain* m_pBrain = nullptr;
  float m_fAlphaAnimationPeriod = 0.f;
  float m_fAlphaLowLimit = 0.f;
  float m_fSpeedWhenPushedByMusician = 0.f;
  float m_fDropDistance = 0.f;
};

#endif // GAME_WORLD_MGSPIRIT_H
