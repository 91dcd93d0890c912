#include "game/ai/MGCharacterBrain.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/MGAction.h"
#include "game/ai/MGDepositObject.h"
#include "game/ai/MGMove.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// The description's own keys; can_think, the base brain's, is read beside them.
const HX2DField<MGCharacterBrainDesc> kCharacterBrainFields[] = {
    {"quest", &MGCharacterBrainDesc::m_sQuest, ""},
    {"quest_to_load", &MGCharacterBrainDesc::m_sQuestToLoad, ""},
    {"partner_name", &MGCharacterBrainDesc::m_sPartnerName, ""},
    {"standby", &MGCharacterBrainDesc::m_bStandby, false},
};

// The two timers are saved as keys of the villager's table.
const HX2DField<HX2DTimerData> kWaitTimerFields[] = {
    {"wait_timer_is_paused", &HX2DTimerData::m_bPaused, false},
    {"wait_timer_length", &HX2DTimerData::m_fLength, 0.f},
    {"wait_timer_time_left", &HX2DTimerData::m_fTimeLeft, 0.f},
};
const HX2DField<HX2DTimerData> kCannotAutoRecoltTimerFields[] = {
    {"cannot_auto_recolt_timer_is_paused", &HX2DTimerData::m_bPaused, false},
    {"cannot_auto_recolt_timer_length", &HX2DTimerData::m_fLength, 0.f},
    {"cannot_auto_recolt_timer_time_left", &HX2DTimerData::m_fTimeLeft, 0.f},
};

// A timer description under the timer class's next free name and id.
void NameTimer(HX2DTimerDesc* pDesc) {
  pDesc->m_sName = HX2DObjectManager::GetAvailableName(Class::HX2D_TIMER);
  pDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::HX2D_TIMER);
}

double GlobalNumber(const char* pName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  return pScript ? pScript->GetGlobalNumber(pName, 0.0) : 0.0;
}

ErrorCodeID SaveTimer(HX2DFile* pFile, HX2DTimer* pTimer, const HX2DField<HX2DTimerData> (&fields)[3]) {
  HX2DTimerDesc desc;
  HX2D_CALL(pTimer->Description( &desc ));
  return HX2DSaveFields(pFile, desc, fields);
}

} // namespace

MGCharacterBrainDesc::MGCharacterBrainDesc()
    : m_pTimer(new HX2DTimerDesc()), m_pCannotAutoRecoltYetTimer(new HX2DTimerDesc()) {}

MGCharacterBrainDesc::~MGCharacterBrainDesc() {
  delete m_pTimer;
  delete m_pCannotAutoRecoltYetTimer;
}

MGCharacterBrain::MGCharacterBrain(MGAnimatedObject* pOwner)
    : MGBrain(pOwner), m_pWaitTimer(new HX2DTimer()), m_pCannotAutoRecoltYetTimer(new HX2DTimer()) {
  m_pWaitTimer->SetPaused(true);
  m_pCannotAutoRecoltYetTimer->SetPaused(true);
}

MGCharacterBrain::~MGCharacterBrain() {
  delete m_pWaitTimer;
  delete m_pCannotAutoRecoltYetTimer;
  delete m_pStandbyTimer;
}

ErrorCodeID MGCharacterBrain::LoadFromLua(TLuaTable* pTable, const str& sOwnerName, MGCharacterBrainDesc* pDesc) {
  pDesc->m_sName = "Brain of " + sOwnerName;
  pDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER_BRAIN);
  HX2DLoadFields(pTable, *pDesc, kCharacterBrainFields);
  pDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  NameTimer(pDesc->m_pTimer);
  HX2DLoadFields(pTable, *pDesc->m_pTimer, kWaitTimerFields);
  NameTimer(pDesc->m_pCannotAutoRecoltYetTimer);
  HX2DLoadFields(pTable, *pDesc->m_pCannotAutoRecoltYetTimer, kCannotAutoRecoltTimerFields);
  return 0;
}

ErrorCodeID MGCharacterBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  const MGCharacterBrainDesc* pBDesc = dynamic_cast<const MGCharacterBrainDesc*>(pDesc);
  HX2D_CHECK(pBDesc != NULL, ERROR_WRONG_TYPE);
  // The job and the job to come back to ("quest", "quest_to_load") are taken up with the quest elements.
  m_sPartnerName = pBDesc->m_sPartnerName;
  HX2D_CALL(m_pWaitTimer->Create( pBDesc->m_pTimer ));
  HX2D_CALL(m_pCannotAutoRecoltYetTimer->Create( pBDesc->m_pCannotAutoRecoltYetTimer ));
  m_iWaitLowLimit = lw::ClampToInt(GlobalNumber("wait_low_limit"));
  m_iWaitHighLimit = lw::ClampToInt(GlobalNumber("wait_high_limit"));
  m_fDiscussDistance = LuaNumberToFloat(GlobalNumber("discuss_distance"));
  m_fDiscussLength = LuaNumberToFloat(GlobalNumber("discuss_length"));
  m_fLaughPercentage = LuaNumberToFloat(GlobalNumber("laugh_percentage"));
  m_fSocializeTime = LuaNumberToFloat(GlobalNumber("G_socialize_time"));
  m_bStandby = pBDesc->m_bStandby;
  return 0;
}

ErrorCodeID MGCharacterBrain::PostCreate() {
  if (m_sPartnerName.empty()) {
    m_pPartnerBrain = nullptr;
    return 0;
  }
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, m_sPartnerName));
  HX2D_CHECK(pCharacter, ERROR_KEY_MISSING);
  m_pPartnerBrain = pCharacter->GetBrain();
  return 0;
}

ErrorCodeID MGCharacterBrain::Save(HX2DFile* pFile) {
  HX2D_CALL(MGBrain::Save( pFile ));
  // "quest" and "quest_to_load" are written with the job.
  if (SaveTimer(pFile, m_pWaitTimer, kWaitTimerFields) != 0) return 1;
  if (SaveTimer(pFile, m_pCannotAutoRecoltYetTimer, kCannotAutoRecoltTimerFields) != 0) return 1;
  return HX2DWriteSaveLine(pFile, HX2DSaveLine("standby", m_bStandby));
}

ErrorCodeID MGCharacterBrain::ResetIntentions(bool bCancel) {
  (void)bCancel;
  // Leaving the job (its drop position and its users) comes with the quest elements.
  m_bStandby = false;
  if (m_bAutoRecolt) {
    m_bAutoRecolt = false;
    m_pCannotAutoRecoltYetTimer->Restart(10.f, m_pCannotAutoRecoltYetTimer->GetEndCallback());
  }
  // The queue leaves the brain before the running intention hears of it: a cancel callback that gives the
  // villager new orders finds an empty queue, and what it queues stays.
  std::list<MGAction*> lIntentions = DetachIntentions();
  MGAction* pCurrent = nullptr;
  for (MGAction* pAction : lIntentions)
    if (pAction->GetState() == ActionState::IN_PROGRESS) {
      pCurrent = pAction;
      break;
    }
  if (pCurrent && HX2D_REPORT(pCurrent->Cancel()) != 0) {
    m_lIntentions.splice(m_lIntentions.begin(), lIntentions);
    return 1;
  }
  HX2D_CALL(ReleaseIntentions( lIntentions ));
  if (m_pOwner) m_pOwner->SetDirection(TVec2(0.f, 0.f));
  m_pWaitTimer->Reset();
  // Letting go of a conversation partner comes with the discussions.
  return 0;
}

ErrorCodeID MGCharacterBrain::DisableThink(const bool& bDisable) {
  m_bCanThink = !bDisable;
  if (!m_pCurrentQuest) HX2D_CALL(ResetIntentions( true ));
  return 0;
}

bool MGCharacterBrain::CanThink() {
  if (m_bStandby) return false;
  // A job about to be completed holds the villager too; that comes with the quest elements.
  return m_bCanThink;
}

ErrorCodeID MGCharacterBrain::MakeApproachMove(MGAction* pAction, bool bGoToWorkPosition, MGAction*& pMove) {
  (void)bGoToWorkPosition;
  pMove = nullptr;
  const MGAnimatedObject* pOwner = m_pOwner;
  if (!pAction || !pOwner) return 0;
  TVec2 vTarget = pOwner->GetPosition();
  str sLocation;
  switch (pAction->GetType()) {
    case ActionType::DEPOSIT_OBJECT: {
      const MGDepositObject* pDeposit = dynamic_cast<const MGDepositObject*>(pAction);
      if (!pDeposit) return 0;
      vTarget = pDeposit->GetDepositPosition();
      // The label's key: the walk's HUD text looks its location up in the string table.
      sLocation = pDeposit->GetLabelKey();
      break;
    }
    // Work on an object (gather, deposit, fix, inspect, music, sow, clean, sweep) walks to a free action position
    // of the object, a dance to its place, a meal to the eating point and a talk to the partner: each comes with
    // its action.
    default:
      return 0;
  }
  const TVec2& vPosition = pOwner->GetPosition();
  if (vTarget.x == vPosition.x && vTarget.y == vPosition.y) return 0;
  pMove = CreateMove(true, sLocation, vTarget);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  pMove->SetOwner(m_pOwner);
  return 0;
}

ErrorCodeID MGCharacterBrain::InitializeIntentions(bool bGoToWorkPosition) {
  if (m_lIntentions.empty()) return 0;
  MGAction* pMove = nullptr;
  HX2D_CALL(MakeApproachMove( m_lIntentions.front(), bGoToWorkPosition, pMove ));
  if (pMove) m_lIntentions.push_front(pMove);
  const unsigned uGeneration = m_uQueueGeneration;
  for (auto itEach = m_lIntentions.begin(); itEach != m_lIntentions.end(); ++itEach) {
    (*itEach)->SetOwner(m_pOwner);
    if (itEach == m_lIntentions.begin()) HX2D_CALL((*itEach)->SetInProgress());
    else HX2D_CALL((*itEach)->SetHidden());
    // A script that reset the brain from a callback has given it other orders.
    if (uGeneration != m_uQueueGeneration) return 0;
  }
  return 0;
}

ErrorCodeID MGCharacterBrain::UpdateIntentions(float fDt) {
  HX2D_CALL(m_pCannotAutoRecoltYetTimer->Update( fDt ));
  // Waiting at a job for its other workers comes with the quest elements.

  if (MGAction* pAction = GetCurrentIntention()) {
    // Each step that runs Lua may see the script reset this brain; the frame then ends with the queue the script
    // left, and the intention that left the queue is not touched again.
    const unsigned uGeneration = m_uQueueGeneration;
    HX2D_CALL(pAction->Update( fDt ));
    if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
    HX2D_CALL(pAction->SetDone());
    if (uGeneration != m_uQueueGeneration) return 0;
    if (!pAction->IsKeptWhenDone()) {
      m_lIntentions.remove(pAction);
      std::list<MGAction*> lDone(1, pAction);
      HX2D_CALL(ReleaseIntentions( lDone ));
    }
    auto itFindNext = std::find_if(m_lIntentions.begin(), m_lIntentions.end(), [](const MGAction* pEach) {
      return pEach->GetState() == ActionState::HIDDEN;
    });
    if (itFindNext != m_lIntentions.end()) {
      MGAction* pMove = nullptr;
      HX2D_CALL(MakeApproachMove( *itFindNext, true, pMove ));
      if (pMove) itFindNext = m_lIntentions.insert(itFindNext, pMove);
      HX2D_CALL((*itFindNext)->SetInProgress());
      return 0;
    }
    // The end of a cycle (the next round of a job, going back to a job after a need, wandering off after a meal)
    // comes with the jobs and the needs.
    return 0;
  }

  // Only finished or never started intentions: the queue is over (a job being completed keeps it, with the
  // quest elements).
  if (!m_lIntentions.empty()) {
    HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  // An idle villager's own decisions (eating, gathering, talking) come with the village's life.
  return 0;
}
