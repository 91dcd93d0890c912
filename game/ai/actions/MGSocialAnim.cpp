/*
 * Plays an animation that raises the moral of its owner and of a named partner a little at each
 * update. Update runs the base animation, then RaiseMoral for each of the two, which works out the
 * gain from the game's settings and lets GainMoral cap it. The partner is held by name only, from
 * the Lua table through the descriptor to the save.
 */
#include "game/ai/actions/MGSocialAnim.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TLuaTable.h"

ErrorCodeID MGSocialAnim::LoadFromLua(TLuaTable* pTable, MGSocialAnimDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_ANIM ), HX2DObjectManager::GetAvailableID( Class::MG_ANIM ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  HX2D_CALL(LoadAnimKeys( pTable, pDesc ));
  pDesc->m_sPartnerName = pTable->GetString("partner_name", "");
  return 0;
}

ErrorCodeID MGSocialAnim::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGSocialAnimDesc, pSocialDesc, pDesc);
  m_sPartnerName = pSocialDesc->m_sPartnerName;
  HX2D_CALL(MGAnim::Create( pDesc ));
  return 0;
}

ErrorCodeID MGSocialAnim::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAnim::Description( pDesc ));
  HX2D_OWN_DESC(MGSocialAnimDesc, pSocialDesc, pDesc);
  pSocialDesc->m_sPartnerName = m_sPartnerName;
  return 0;
}

// With thresholds 60 and 80, moral 58, gain 5 and fKey 58, the sum 63 is cut to 60. With moral and
// fKey 66 the cap is 80, so 71 stands. With fKey above 80 only the 0..100 range limits it.
float MGSocialAnim::GainMoral(float fMoral, float fGain, float fKey, float fHappy, float fVeryHappy) {
  const float fLow = std::min(fHappy, fVeryHappy);
  const float fHigh = std::max(fHappy, fVeryHappy);
  float fNew = fMoral + fGain;
  // The comparison includes equality: a key exactly on a threshold is still held at that
  // threshold.
  if (fLow >= fKey) fNew = std::min(fNew, fLow);
  else if (fHigh >= fKey) fNew = std::min(fNew, fHigh);
  return std::clamp(fNew, 0.f, 100.f);
}

ErrorCodeID MGSocialAnim::RaiseMoral(MGCharacter* pChar, float fDt) {
  MGGame* pGame = MGGame::GetInstance();
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  const float fRatio = pChar->GetMoralGainRatio();
  const float fGain =
      fRatio * fDt * 0.001f * pGame->GetSocializeMoralIncrease() * pGame->GetSocializeMoralIncreaseEvent();
  const float fKey = pChar->GetMoral() - 10.f * MGCharacter::GetPassiveMoralVariation(fDt);
  pChar->SetMoral(GainMoral(pChar->GetMoral(), fGain, fKey, pGame->GetMinimumMoralAsHappy(),
                            pGame->GetMinimumMoralAsVeryHappy()));
  return 0;
}

ErrorCodeID MGSocialAnim::Update(float fDt) {
  HX2D_CALL(MGAnim::Update( fDt ));
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  if (MGCharacter* pChar = dynamic_cast<MGCharacter*>(m_pOwner)) HX2D_CALL(RaiseMoral( pChar, fDt ));
  if (!m_sPartnerName.empty()) {
    // Looked up again at each update, so a partner deleted meanwhile shows as null and no old
    // pointer is followed.
    MGCharacter* pPartner =
        dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, m_sPartnerName));
    if (!pPartner) {
      // A partner gone (deleted, or missing from a loaded game) is no reason to stop the game: the villager goes on
      // alone, and says so once.
      HX2D_WARNING("the social animation's partner is gone: the villager goes on alone");
      // An empty name makes later updates skip the lookup.
      m_sPartnerName.clear();
      return 0;
    }
    HX2D_CALL(RaiseMoral( pPartner, fDt ));
  }
  return 0;
}

ErrorCodeID MGSocialAnim::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "SocialAnim\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (SaveAnimKeys(pFile, true, &m_sPartnerName) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}
