#ifndef GAME_WORLD_MGBEE_H
#define GAME_WORLD_MGBEE_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/brains/MGBeeBrain.h"
#include "game/world/MGAnimatedObject.h"

class TLuaTable;

// A bee's description owns its brain's, which takes the zone rectangle and the actions nested in its table.
class MGBeeDesc : public MGAnimatedObjectDesc, public MGFlightZoneData {
 public:
  MGBeeDesc();
  ~MGBeeDesc() override;
  MGBeeDesc(const MGBeeDesc&) = delete;
  MGBeeDesc& operator=(const MGBeeDesc&) = delete;

  MGBeeBrainDesc* m_BrainDesc = nullptr;
};

// A bee. Its brain runs the moves its scripts queued, one after the other; a move flies it in a straight line over
// anything, off the walkable area too. The bee named "Bee_00" is the queen the script function MoveQueenBee sends.
class MGBee : public MGAnimatedObject, public HX2DIPickable, protected MGFlightZoneData {
 public:
  // Builds the brain and reads "bee_flying_speed".
  MGBee();
  // Unregisters (and so deletes) its brain.
  ~MGBee() override;
  MGBee(const MGBee&) = delete;
  MGBee& operator=(const MGBee&) = delete;

  // "name" and "id" (defaults: the next free ones of the non-player class), the renderable's and the animated
  // object's keys, "can_think", "zone1x", "zone1y", "zone2x", "zone2y".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGBeeDesc* pDesc);
  // Animations, the air layer, the brain, registration. A failure leaves nothing registered.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The animated object's lines, the zone, then the brain's lines.
  ErrorCodeID Save(HX2DFile* pFile) override;

  MGBeeBrain* GetBrain() const { return m_pBrain; }
  const MGFlightZoneData& GetFlightZone() const { return *this; }

 protected:
  MGBeeBrain* m_pBrain = nullptr;
};

#endif // GAME_WORLD_MGBEE_H
