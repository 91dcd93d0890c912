/*
 * Carries a tip's data between its Lua table, its description, the live object and the save.
 * Loading fills a description, Create copies it into the tip, and Description copies it back. Only
 * the weight changes in play: Decay lowers it, Save writes it and ApplySavedState restores it.
 */
#include "game/quests/MGTip.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "game/quests/MGPrerequisites.h"
#include "sdk/script/TLuaTable.h"

namespace {

// One table drives both loading and saving; the load-only flag keeps the second field out of the
// save.
const HX2DField<MGTipData> kTipFields[] = {
    {"random_weight", &MGTipData::m_fRandomWeight, 1.f},
    {"display_after_end_game", &MGTipData::m_bDisplayAfterEndGame, true, HX2DFieldFlags::LOAD_ONLY},
};

// What showing a tip keeps of its weight, and the least it keeps.
const float kDecay = 0.8f;
const float kLeastWeight = 0.2f;

} // namespace

ErrorCodeID MGTip::LoadFromLua(TLuaTable* pTable, MGTipDesc* pDesc) {
  HX2D_CHECK(pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kTipFields);
  pDesc->m_vPrerequisites = MGReadNameList(pTable, "prerequisites");
  return 0;
}

ErrorCodeID MGTip::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGTipDesc, pTipDesc, pDesc);
  // Copies the whole shared data part at once, so a field added to MGTipData follows by itself.
  // The prerequisites lie outside it and need their own line, here and in Description.
  static_cast<MGTipData&>(*this) = *pTipDesc;
  m_vPrerequisites = pTipDesc->m_vPrerequisites;
  return 0;
}

ErrorCodeID MGTip::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Description( pDesc ));
  HX2D_OWN_DESC(MGTipDesc, pTipDesc, pDesc);
  static_cast<MGTipData&>(*pTipDesc) = *this;
  pTipDesc->m_vPrerequisites = m_vPrerequisites;
  return 0;
}

// An unknown prerequisite does not fail the load.
ErrorCodeID MGTip::PostCreate() {
  MGWarnUnknownPrerequisites(m_sName, m_vPrerequisites);
  return 0;
}

ErrorCodeID MGTip::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  return HX2DSaveFields(pFile, *this, kTipFields);
}

void MGTip::ApplySavedState(const TLuaTable* pTable) {
  // A block without the weight (or with one that is no finite number) keeps the weight the tip has.
  if (pTable) m_fRandomWeight = hx2d_field_detail::ReadFloat(pTable, "random_weight", m_fRandomWeight);
}

bool MGTip::ArePrerequisitesCompleted() const { return MGArePrerequisitesCompleted(m_vPrerequisites); }

// From 1 the weight goes 0.8, 0.64, 0.512 and so on, and the eighth call stops at 0.2. A weight
// that began under 0.2 is raised to it.
void MGTip::Decay() { m_fRandomWeight = std::max(kLeastWeight, m_fRandomWeight * kDecay); }
