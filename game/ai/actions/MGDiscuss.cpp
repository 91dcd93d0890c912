#include "game/ai/actions/MGDiscuss.h"

#include <algorithm>
#include <vector>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "sdk/core/TRandom.h"

namespace {

// Marks a coordinate the table did not give: a conversation needs both.
const float kNoCoordinate = -10000.f;

const HX2DField<MGDiscussData> kDiscussFields[] = {
    {"destinationX", &MGDiscussData::m_vPosition, HX2DAxis::X},
    {"destinationY", &MGDiscussData::m_vPosition, HX2DAxis::Y},
    {"laugh_percentage", &MGDiscussData::m_fLaughPercentage, 0.1f},
};

const HX2DField<HX2DTimerData> kDiscussTimerFields[] = {
    {"discuss_timer_is_paused", &HX2DTimerData::m_bPaused, false},
    {"discuss_timer_length", &HX2DTimerData::m_fLength, 0.f},
    {"discuss_timer_time_left", &HX2DTimerData::m_fTimeLeft, 0.f},
};

MGCharacter* AsVillager(HX2DObject* pObject) { return HX2DCast<MGCharacter>(pObject); }

MGCharacterBrain* BrainOf(HX2DObject* pObject) {
  MGCharacter* pCharacter = AsVillager(pObject);
  return pCharacter ? pCharacter->GetBrain() : nullptr;
}

// The partner's own side of the conversation: its running intention when that is a conversation. Once the
// partner's conversation is over its running intention is something else, which says nothing about talking.
MGDiscuss* RunningDiscussion(MGCharacterBrain* pBrain) {
  MGAction* pCurrent = pBrain ? pBrain->GetCurrentIntention() : nullptr;
  if (!pCurrent || pCurrent->GetType() != ActionType::DISCUSS) return nullptr;
  return HX2DCast<MGDiscuss>(pCurrent);
}

float Draw() { return g_pRandom ? g_pRandom->RandFloat() : 0.f; }

} // namespace

ErrorCodeID MGDiscuss::LoadFromLua(TLuaTable* pTable, MGDiscussDesc* pDDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDDesc, HX2DObjectManager::GetAvailableName( Class::MG_DISCUSS ), HX2DObjectManager::GetAvailableID( Class::MG_DISCUSS ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDDesc, ActionState::NONE ));
  pDDesc->m_vPosition = TVec2(kNoCoordinate, kNoCoordinate);
  HX2DLoadFields(pTable, *pDDesc, kDiscussFields, {"destinationX"});
  HX2D_CHECK(pDDesc->m_vPosition.x != -10000.f, ERROR_MISSING_PARAMETER);
  HX2DLoadFields(pTable, *pDDesc, kDiscussFields, {"destinationY"});
  HX2D_CHECK(pDDesc->m_vPosition.y != -10000.f, ERROR_MISSING_PARAMETER);
  HX2DTimer::NameDesc(&pDDesc->m_DiscussTimer);
  HX2DLoadFields(pTable, pDDesc->m_DiscussTimer, kDiscussTimerFields);
  HX2DLoadFields(pTable, *pDDesc, kDiscussFields, {"laugh_percentage"});
  return 0;
}

ErrorCodeID MGDiscuss::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGDiscussDesc, pDDesc, pDesc);
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_DISCUSS, ERROR_WRONG_TYPE);
  HX2D_CALL(m_DiscussTimer.Create( &pDDesc->m_DiscussTimer ));
  m_DiscussTimer.MakeRunnable();
  static_cast<MGDiscussData&>(*this) = *pDDesc;
  m_bTalking = false;
  m_bLaughing = false;
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGDiscuss::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGDiscussDesc, pDDesc, pDesc);
  pDDesc->m_DiscussTimer = HX2DTimerDesc();
  HX2D_CALL(m_DiscussTimer.Description( &pDDesc->m_DiscussTimer ));
  // The laugh share goes with the copy too: a copied conversation laughs as its model does.
  static_cast<MGDiscussData&>(*pDDesc) = *this;
  return 0;
}

ErrorCodeID MGDiscuss::Save(HX2DFile*) { return 0; }

ErrorCodeID MGDiscuss::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  MGCharacter* pOwner = AsVillager(m_pOwner);
  MGCharacterBrain* pOwnBrain = pOwner ? pOwner->GetBrain() : nullptr;
  MGCharacterBrain* pPartnerBrain = pOwnBrain ? pOwnBrain->GetPartnerBrain() : nullptr;
  // A conversation with nobody (a level's own Discuss{}) just lasts its time.
  if (pPartnerBrain && !pPartnerBrain->HasActionOfType(static_cast<int>(ActionType::DISCUSS))) {
    MGAnimatedObject* pPartner = pPartnerBrain->GetOwner();
    // The partner was given something else to do meanwhile: the pairing is off.
    if (!pPartner || !pPartnerBrain->GetIntentions().empty() || pPartnerBrain->GetPartnerBrain() != pOwnBrain) {
      pOwnBrain->SetPartnerBrain(nullptr);
    } else {
      const unsigned uGeneration = pOwnBrain->GetQueueGeneration();
      HX2D_CALL(pPartnerBrain->StartDiscussion( pPartner->GetPosition() ));
      pPartnerBrain->ResetWaitTimer();
      // Starting the partner ran its callbacks, which may have given this villager other orders.
      if (uGeneration != pOwnBrain->GetQueueGeneration() || GetState() != ActionState::IN_PROGRESS) return 0;
      if (m_fLaughPercentage < Draw()) {
        m_bTalking = true;
        pOwner->StartTalking();
      } else {
        m_bLaughing = true;
        pOwner->StartLaughing();
      }
    }
  }
  m_DiscussTimer.SetPaused(false);
  return 0;
}

ErrorCodeID MGDiscuss::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  // The update callback may have ended the conversation.
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  HX2D_CALL(m_DiscussTimer.Update( fDt ));
  MGCharacter* pOwner = AsVillager(m_pOwner);
  if (!pOwner) return 0;

  // Each asked once: both look through the sound book, and nothing below changes the owner's sounds before the
  // branch is chosen.
  const bool bTalkingNow = pOwner->IsTalking();
  const bool bLaughingNow = pOwner->IsLaughing();
  if ((m_bTalking && !bTalkingNow) || (m_bLaughing && !bLaughingNow)) {
    m_bTalking = false;
    m_bLaughing = false;
    // The partner is looked for only when a sentence ends: in between, its brain and its villager would be brought
    // in every frame of the conversation for nothing.
    MGCharacterBrain* pPartnerBrain = pOwner->GetBrain() ? pOwner->GetBrain()->GetPartnerBrain() : nullptr;
    MGCharacter* pPartner = pPartnerBrain ? AsVillager(pPartnerBrain->GetOwner()) : nullptr;
    // The partner answers only while it is still in the conversation.
    if (m_DiscussTimer.GetTimeLeft() != 0.f && pPartner && RunningDiscussion(pPartnerBrain)) {
      if (Draw() <= m_fLaughPercentage) pPartner->StartLaughing();
      else pPartner->StartTalking();
    }
  } else if (bTalkingNow && !m_bTalking) {
    m_bTalking = true;
    m_bLaughing = false;
  } else if (bLaughingNow && !m_bLaughing) {
    m_bLaughing = true;
    m_bTalking = false;
  }

  const MGTuning* pTuning = MGTuning::Get();
  if (pTuning) pOwner->SetMoral(pOwner->GetMoral() + fDt * 0.001f * pTuning->m_fDiscussMoralIncrease);
  return 0;
}

bool MGDiscuss::IsFinished() {
  if (m_DiscussTimer.GetTimeLeft() != 0.f) return false;
  if (m_bTalking || m_bLaughing) return false;
  MGCharacterBrain* pOwnBrain = BrainOf(m_pOwner);
  const MGDiscuss* pOther = RunningDiscussion(pOwnBrain ? pOwnBrain->GetPartnerBrain() : nullptr);
  return !pOther || (!pOther->m_bTalking && !pOther->m_bLaughing);
}

ErrorCodeID MGDiscuss::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  m_DiscussTimer.Reset();
  MGCharacter* pOwner = AsVillager(m_pOwner);
  if (!pOwner) return 0;
  if (pOwner->GetBrain()) pOwner->GetBrain()->SetPartnerBrain(nullptr);
  HX2D_CALL(pOwner->StopTalking());
  HX2D_CALL(pOwner->StopLaughing());
  return 0;
}

ErrorCodeID MGDiscuss::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  m_DiscussTimer.Reset();
  return 0;
}

str MGDiscuss::GetLabel() {
  MGCharacterBrain* pOwnBrain = BrainOf(m_pOwner);
  MGCharacterBrain* pPartnerBrain = pOwnBrain ? pOwnBrain->GetPartnerBrain() : nullptr;
  const HX2DObject* pPartner = pPartnerBrain ? pPartnerBrain->GetOwner() : nullptr;
  str sLabel = MGAction::GetLabel() + " ";
  if (pPartner) sLabel += MGLabels::Get(pPartner->GetName(), GetName());
  return sLabel;
}

MGDiscuss* CreateDiscuss(const str& sLabel, float fDiscussLength, float fLaughPercentage, const TVec2& vMeetingPoint) {
  MGDiscuss* pDiscuss = new MGDiscuss();
  MGDiscussDesc DiscussDesc;
  DiscussDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_DISCUSS);
  DiscussDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_DISCUSS);
  DiscussDesc.m_sLabel = sLabel;
  HX2DTimer::NameDesc(&DiscussDesc.m_DiscussTimer);
  DiscussDesc.m_DiscussTimer.m_fLength = fDiscussLength;
  DiscussDesc.m_DiscussTimer.m_fTimeLeft = fDiscussLength;
  DiscussDesc.m_DiscussTimer.m_bPaused = true;
  DiscussDesc.m_vPosition = vMeetingPoint;
  DiscussDesc.m_fLaughPercentage = fLaughPercentage;
  if (HX2D_REPORT(pDiscuss->Create( &DiscussDesc )) != 0) {
    delete pDiscuss;
    return nullptr;
  }
  pDiscuss->SetKeepWhenDone(false);
  return pDiscuss;
}
