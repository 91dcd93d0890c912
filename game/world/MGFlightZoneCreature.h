#ifndef GAME_WORLD_MGFLIGHTZONECREATURE_H
#define GAME_WORLD_MGFLIGHTZONECREATURE_H

#include <cstddef>

#include "engine/core/HX2DError.h"
#include "game/ai/brains/MGFlightZoneBrain.h"
#include "game/world/MGAnimatedObject.h"

class HX2DFile;
class TLuaTable;

// The steps the creatures placed in a flight zone (the bee, the hermit faery) load, create and save alike. Each
// creature still says what differs: its description and brain classes, its brain's name, its animations and layer.
// A creature's description TDesc is an MGAnimatedObjectDesc and an MGFlightZoneData owning its brain's description
// in m_BrainDesc, which is an MGBrainDesc and an MGFlightZoneData too.
class MGFlightZoneCreature {
 public:
  // The animated object's keys as a non-player creature, "can_think" and "zone1x", "zone1y", "zone2x", "zone2y",
  // the zone going to the brain's description too. The brain's name and id are left to the creature.
  template <class TDesc>
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, TDesc* pDesc) {
    HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
    return LoadFromLua(pTable, pDesc, *pDesc, pDesc->m_BrainDesc, *pDesc->m_BrainDesc);
  }

  // Checks pDesc is a TDesc with a brain description, then the animations rRows from sFolder (the creature starts
  // waiting, face on), the animated object's Create, the sprite's layer, the zone (into rZone, the creature's own),
  // the brain and the registration. A failure leaves nothing registered.
  template <class TDesc, size_t N>
  static ErrorCodeID Create(MGAnimatedObject* pCreature, MGFlightZoneData& rZone, MGBrain* pBrain,
                            const HX2DObjectDesc* pDesc, const char* sFolder,
                            const MGAnimatedObject::AnimRow (&rRows)[N], int iLayer) {
    HX2D_OWN_DESC(const TDesc, pOwnDesc, pDesc);
    HX2D_CHECK(pOwnDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
    return Create(pCreature, rZone, pBrain, pOwnDesc, *pOwnDesc, pOwnDesc->m_BrainDesc, sFolder, rRows, N, iLayer);
  }

  // The zone's lines.
  static ErrorCodeID SaveZone(HX2DFile* pFile, const MGFlightZoneData& rZone);

 private:
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc, MGFlightZoneData& rZone,
                                 MGBrainDesc* pBrainDesc, MGFlightZoneData& rBrainZone);
  static ErrorCodeID Create(MGAnimatedObject* pCreature, MGFlightZoneData& rZone, MGBrain* pBrain,
                            const HX2DObjectDesc* pDesc, const MGFlightZoneData& rDescZone,
                            const MGBrainDesc* pBrainDesc, const char* sFolder, const MGAnimatedObject::AnimRow* pRows,
                            size_t uRowCount, int iLayer);
};

#endif // GAME_WORLD_MGFLIGHTZONECREATURE_H
