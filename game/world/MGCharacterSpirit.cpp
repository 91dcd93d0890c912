// The villager's side of the fights with spirits: who fights whom, how the links break, and the fear gauge shown
// while a spirit drains the villager.
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DImageInterface.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSoundBook.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGObjectNames.h"

namespace {

const char kFearGauge[] = "emoticon_fight_spirit";

// Every registered villager, in id order.
std::vector<MGCharacter*> AllCharacters() {
  std::vector<MGCharacter*> vOut;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER))
    if (MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(entry.second)) vOut.push_back(pCharacter);
  return vOut;
}

} // namespace

bool MGCharacter::IsAttackedBySpirit(MGSpiritBrain*& pOut) {
  // A musician protects it: the spirit's drain goes to the musician.
  if (m_pProtectingCharacter) return false;
  bool bAttacked = false;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SPIRIT_BRAIN)) {
    MGSpiritBrain* pBrain = dynamic_cast<MGSpiritBrain*>(entry.second);
    if (pBrain && pBrain->GetAttackedCharacter() == this) {
      pOut = pBrain;
      bAttacked = true;
    }
  }
  return bAttacked;
}

void MGCharacter::LeaveSpiritFight() {
  MGSpiritBrain* pBrain = m_pAttackedSpiritBrain;
  if (!pBrain) return;
  m_pAttackedSpiritBrain = nullptr;
  pBrain->GetPlayingMusicCharacters().erase(this);
  // Only its own place as the spirit's opponent: another musician the spirit fights keeps fighting it.
  if (pBrain->GetAttackingMusician() == this) pBrain->SetAttackingMusician(nullptr);
}

void MGCharacter::ReleaseProtector() {
  MGCharacter* pProtector = m_pProtectingCharacter;
  if (!pProtector) return;
  m_pProtectingCharacter = nullptr;
  pProtector->LeaveSpiritFight();
  if (pProtector->GetBrain()) HX2D_REPORT(pProtector->GetBrain()->ResetIntentions(false));
}

void MGCharacter::ReleaseProtectedCharacters(MGCharacter* pProtector) {
  if (!pProtector) return;
  for (MGCharacter* pCharacter : AllCharacters())
    if (pCharacter->m_pProtectingCharacter == pProtector) pCharacter->m_pProtectingCharacter = nullptr;
}

void MGCharacter::ForgetSpiritBrain(MGSpiritBrain* pBrain) {
  if (!pBrain) return;
  for (MGCharacter* pCharacter : AllCharacters())
    if (pCharacter->m_pAttackedSpiritBrain == pBrain) pCharacter->m_pAttackedSpiritBrain = nullptr;
}

int MGCharacter::GetFearGaugeStart(float fMoral, float fLimit) {
  if (fMoral > 80.f) return 0;
  // A band whose limit test fails falls through to the next test.
  if (fMoral > 60.f && fMoral <= 80.f && fLimit < 60.f) return 1;
  if (fMoral > 40.f && fMoral <= 60.f && fLimit < 40.f) return 2;
  if (fMoral > 20.f && fMoral <= 40.f && fLimit < 20.f) return 3;
  if (fMoral > (fLimit + 20.f) * 0.2f) return 4;
  return 5;
}

int MGCharacter::GetFearGaugeStep(float fMoral, float fPrevious, float fLimit) {
  auto crossed = [&](float fThreshold) { return fMoral < fThreshold && fThreshold < fPrevious; };
  if (crossed(80.f)) return 1;
  if (crossed(60.f) && fLimit < 60.f) return 2;
  if (crossed(40.f) && fLimit < 40.f) return 3;
  if (crossed(20.f) && fLimit < 20.f) return 4;
  if (crossed((fLimit + 20.f) * 0.2f)) return 5;
  return -1;
}

ErrorCodeID MGCharacter::SetFightSpiritEmoticon(float fMoralDecrease, float fSqDistance) {
  if (m_bDragging) return 0;
  // Protected, it is not afraid: the update would take back every frame an effect put on here.
  if (m_pProtectingCharacter) return 0;
  if (fSqDistance > m_fFearGaugeDisplayDistance * m_fFearGaugeDisplayDistance) {
    MGSoundBook& book = MGSoundBook::Get();
    if (book.HasFXInstance(this, sm_sFearEffect)) HX2D_REPORT(book.EraseFXInstance(this, sm_sFearEffect));
    m_Emoticon.Stop();
    return 0;
  }
  if (!MGSoundBook::Get().HasFXInstance(this, sm_sFearEffect)) {
    HX2DObject* pOwner = HX2DObjectManager::GetObjectByName(ResolveObjectName(GetName()));
    HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
    HX2D_REPORT(MGSoundBook::Get().AddFXInstance(pOwner, Layer::AIR, sm_sFearEffect, 0, 0));
  }
  // Shown already: it steps on the thresholds this drain crosses; otherwise it starts at the present moral.
  HX2DImageInterface* pImage = m_Emoticon.GetImage();
  const bool bShown = pImage && pImage->IsVisible();
  const int iVariant = bShown ? GetFearGaugeStep(m_fMoral - fMoralDecrease, m_fPreviousMoral, m_fMoralLimitBeforeFleeing)
                              : GetFearGaugeStart(m_fMoral, m_fMoralLimitBeforeFleeing);
  if (iVariant < 0) return 0;
  HX2D_CALL(StartEmoticon( MGEmoticon::Choose( kFearGauge, iVariant ), false, "" ));
  return 0;
}
