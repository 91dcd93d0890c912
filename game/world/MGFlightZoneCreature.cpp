/*
 * Loads, creates and saves creatures that live in a flight zone. The public templates in the
 * header check the description's type and pass its parts to the untyped functions here, so this
 * code is compiled once for every creature. The zone goes from the script table to both
 * descriptions, then into the creature, and is saved from there.
 */
#include "game/world/MGFlightZoneCreature.h"

#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGGameTypes.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"

namespace {

// Loading and saving share this table, so renaming a key changes both what is read from scripts
// and what is written.
const HX2DField<MGFlightZoneData> kFlightZoneFields[] = {
    {"zone1x", &MGFlightZoneData::m_iZone1x, 0},
    {"zone1y", &MGFlightZoneData::m_iZone1y, 0},
    {"zone2x", &MGFlightZoneData::m_iZone2x, 0},
    {"zone2y", &MGFlightZoneData::m_iZone2y, 0},
};

} // namespace

ErrorCodeID MGFlightZoneCreature::LoadFromLua(TLuaTable* pTable, MGAnimatedObjectDesc* pDesc, MGFlightZoneData& rZone,
                                              MGBrainDesc* pBrainDesc, MGFlightZoneData& rBrainZone) {
  HX2D_CALL(MGAnimatedObject::LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DLoadFields(pTable, rZone, kFlightZoneFields);
  // The brain gets its own copy, so both descriptions must be filled before Create reads them.
  rBrainZone = rZone;
  return 0;
}

ErrorCodeID MGFlightZoneCreature::Create(MGAnimatedObject* pCreature, MGFlightZoneData& rZone, MGBrain* pBrain,
                                         const HX2DObjectDesc* pDesc, const MGFlightZoneData& rDescZone,
                                         const MGBrainDesc* pBrainDesc, const char* sFolder,
                                         const MGAnimatedObject::AnimRow* pRows, size_t uRowCount, int iLayer) {
  HX2D_CALL(pCreature->AddAnimRows( sFolder, pRows, uRowCount ));
  HX2D_CALL(pCreature->SetAnim( Animation::WAIT_FACE, true ));
  // The qualified name bypasses virtual dispatch; a plain call would run the creature's own
  // override instead.
  HX2D_CALL(pCreature->MGAnimatedObject::Create( pDesc ));
  pCreature->GetAnimatedImage()->GetSprite()->SetLayer(iLayer);
  rZone = rDescZone;
  HX2D_CALL(pBrain->Create( pBrainDesc ));
  // Registration comes last, so a failure in an earlier step leaves nothing registered.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pCreature ));
  return 0;
}

ErrorCodeID MGFlightZoneCreature::SaveZone(HX2DFile* pFile, const MGFlightZoneData& rZone) {
  return HX2DSaveFields(pFile, rZone, kFlightZoneFields);
}
