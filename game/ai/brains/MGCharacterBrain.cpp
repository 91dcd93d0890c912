// A villager's brain: its life cycle and save, its queue of intentions and the frame that runs them. What the
// frame decides lives beside it by subject: the jobs, their cycles and the standby (MGCharacterBrainJobs.cpp), the
// needs and the idle life (MGCharacterBrainNeeds.cpp), the talks, the fear and the social moments
// (MGCharacterBrainTalk.cpp).
#include "game/ai/brains/MGCharacterBrain.h"

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrainCommon.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

using namespace character_brain;

namespace {

// Every villager brain alive: a conversation ends on one side only, so a brain may still name as its partner one
// that does not name it back, and a brain that goes must be forgotten by all of them.
std::set<MGCharacterBrain*>& LiveBrains() {
  static std::set<MGCharacterBrain*> s_sBrains;
  return s_sBrains;
}

// The description's own keys; can_think, the base brain's, is read beside them.
const HX2DField<MGCharacterBrainDesc> kCharacterBrainFields[] = {
    {"quest", &MGCharacterBrainDesc::m_sQuestElement, ""},
    {"quest_to_load", &MGCharacterBrainDesc::m_sQuestElementToLoad, ""},
    {"partner_name", &MGCharacterBrainDesc::m_sPartnerName, ""},
    {"standby", &MGCharacterBrainDesc::m_bStandby, false},
};

// The two timers are saved as keys of the villager's table.
const HX2DField<HX2DTimerData> kWaitTimerFields[] = {
    {"wait_timer_is_paused", &HX2DTimerData::m_bPaused, false},
    {"wait_timer_length", &HX2DTimerData::m_fLength, 0.f},
    {"wait_timer_time_left", &HX2DTimerData::m_fTimeLeft, 0.f},
};
const HX2DField<HX2DTimerData> kCannotAutoGatherTimerFields[] = {
    {"cannot_auto_recolt_timer_is_paused", &HX2DTimerData::m_bPaused, false},
    {"cannot_auto_recolt_timer_length", &HX2DTimerData::m_fLength, 0.f},
    {"cannot_auto_recolt_timer_time_left", &HX2DTimerData::m_fTimeLeft, 0.f},
};

// Only the three saved values are taken: a whole description (names, callback) per timer and villager would be
// copied for nothing.
ErrorCodeID SaveTimer(HX2DFile* pFile, const HX2DTimer* pTimer, const HX2DField<HX2DTimerData> (&fields)[3]) {
  HX2DTimerData data;
  data.m_bPaused = pTimer->IsPaused();
  data.m_fLength = pTimer->GetLength();
  data.m_fTimeLeft = pTimer->GetTimeLeft();
  return HX2DSaveFields(pFile, data, fields);
}

} // namespace

namespace character_brain {

double GlobalNumber(const char* pName) {
  TScript* pScript = GameScript();
  if (!pScript) return 0.0;
  const double d = pScript->GetGlobalNumber(pName, std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(d)) return d;
  static const MGIGame* s_pReportedGame = nullptr;
  static std::set<str> s_sReported;
  if (s_pReportedGame != MGIGame::Get()) {
    s_pReportedGame = MGIGame::Get();
    s_sReported.clear();
  }
  if (s_sReported.insert(pName).second)
    HX2D_WARNING(lw::Format("The villagers' tuning value %s is missing; 0 is taken", pName).c_str());
  return 0.0;
}

bool SamePoint(const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }

float DrawFloat() { return g_pRandom ? g_pRandom->RandFloat() : 0.f; }

size_t DrawIndex(size_t uCount) {
  if (!g_pRandom || uCount <= 1) return 0;
  return static_cast<size_t>(g_pRandom->RandRange(0, static_cast<int>(uCount) - 1));
}

void TriggerTutorial(const char* sName) {
  if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback(sName, ""));
}

bool IsGatheringElement(const MGQuestElement* pElement) {
  const MGTuning* pTuning = MGTuning::Get();
  return pElement && pTuning && pElement->GetName() == pTuning->m_sGatheringQuestElementName;
}

} // namespace character_brain

MGCharacterBrainDesc::MGCharacterBrainDesc()
    : m_pTimer(new HX2DTimerDesc()), m_pCannotAutoGatherYetTimer(new HX2DTimerDesc()) {}

MGCharacterBrainDesc::~MGCharacterBrainDesc() {
  delete m_pTimer;
  delete m_pCannotAutoGatherYetTimer;
}

MGCharacterBrain::MGCharacterBrain(MGAnimatedObject* pOwner)
    : MGBrain(pOwner), m_pWaitTimer(new HX2DTimer()), m_pCannotAutoGatherYetTimer(new HX2DTimer()) {
  m_pWaitTimer->SetPaused(true);
  m_pCannotAutoGatherYetTimer->SetPaused(true);
  LiveBrains().insert(this);
}

MGCharacterBrain::~MGCharacterBrain() {
  LiveBrains().erase(this);
  // Any brain still naming this villager as its partner must not reach it any more.
  for (MGCharacterBrain* pBrain : LiveBrains())
    if (pBrain->m_pPartnerBrain == this) pBrain->m_pPartnerBrain = nullptr;
  delete m_pWaitTimer;
  delete m_pCannotAutoGatherYetTimer;
  delete m_pStandbyTimer;
}

MGCharacter* MGCharacterBrain::GetCharacter() const { return HX2DCast<MGCharacter>(m_pOwner); }

ErrorCodeID MGCharacterBrain::LoadFromLua(TLuaTable* pTable, const str& sOwnerName, MGCharacterBrainDesc* pDesc) {
  pDesc->NameAfter(sOwnerName, Class::MG_CHARACTER_BRAIN);
  HX2DLoadFields(pTable, *pDesc, kCharacterBrainFields);
  pDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DTimer::NameDesc(pDesc->m_pTimer);
  HX2DLoadFields(pTable, *pDesc->m_pTimer, kWaitTimerFields);
  HX2DTimer::NameDesc(pDesc->m_pCannotAutoGatherYetTimer);
  HX2DLoadFields(pTable, *pDesc->m_pCannotAutoGatherYetTimer, kCannotAutoGatherTimerFields);
  return 0;
}

ErrorCodeID MGCharacterBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  HX2D_OWN_DESC(const MGCharacterBrainDesc, pBDesc, pDesc);
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  if (!pBDesc->m_sQuestElement.empty()) {
    MGQuestElement* pQuestElement =
        dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, pBDesc->m_sQuestElement));
    HX2D_CHECK(pQuestElement != NULL, ERROR_INIT_FAILED);
    HX2D_CALL(pQuestElement->RegisterUser( pCharacter ));
    m_pCurrentQuestElement = pQuestElement;
  }
  if (!pBDesc->m_sQuestElementToLoad.empty()) {
    m_pQuestElementToLoad = dynamic_cast<MGQuestElement*>(
        HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, pBDesc->m_sQuestElementToLoad));
    HX2D_CHECK(m_pQuestElementToLoad != NULL, ERROR_INIT_FAILED);
    m_pQuestElementToLoad->IncreaseStandbyCount();
  }
  m_sPartnerName = pBDesc->m_sPartnerName;
  HX2D_CALL(m_pWaitTimer->Create( pBDesc->m_pTimer ));
  HX2D_CALL(m_pCannotAutoGatherYetTimer->Create( pBDesc->m_pCannotAutoGatherYetTimer ));
  m_iWaitLowLimit = lw::ClampToInt(GlobalNumber("wait_low_limit"));
  m_iWaitHighLimit = lw::ClampToInt(GlobalNumber("wait_high_limit"));
  m_fDiscussDistance = LuaNumberToFloat(GlobalNumber("discuss_distance"));
  m_fDiscussLength = LuaNumberToFloat(GlobalNumber("discuss_length"));
  m_fLaughPercentage = LuaNumberToFloat(GlobalNumber("laugh_percentage"));
  m_fSocializeTime = LuaNumberToFloat(GlobalNumber("G_socialize_time"));
  m_bStandby = pBDesc->m_bStandby && m_pCurrentQuestElement;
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
  if (m_pCurrentQuestElement &&
      HX2DWriteSaveLine(pFile, "quest", m_pCurrentQuestElement->GetName()) != 0)
    return 1;
  if (m_pQuestElementToLoad &&
      HX2DWriteSaveLine(pFile, "quest_to_load", m_pQuestElementToLoad->GetName()) != 0)
    return 1;
  if (SaveTimer(pFile, m_pWaitTimer, kWaitTimerFields) != 0) return 1;
  if (SaveTimer(pFile, m_pCannotAutoGatherYetTimer, kCannotAutoGatherTimerFields) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "standby", m_bStandby);
}

// ---- The queue ----------------------------------------------------------------------------------------------------

ErrorCodeID MGCharacterBrain::DiscardIntentions() {
  // The queue leaves the brain before the running intention hears of it: a cancel callback that gives the
  // villager new orders finds an empty queue, and what it queues stays.
  ReleaseHeldPosition();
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
  return 0;
}

ErrorCodeID MGCharacterBrain::ResetIntentions(bool bCancel) {
  MGCharacter* pCharacter = GetCharacter();
  if (m_bStandby && m_pCurrentQuestElement && m_pCurrentQuestElement->GetSource() && m_pOwner)
    m_pCurrentQuestElement->GetSource()->ReleaseDropPosition(m_pOwner->GetPosition());
  if (m_pCurrentQuestElement) {
    // The element may reset its users' brains while it lets this one go: the job is gone before it hears.
    MGQuestElement* pQuestElement = m_pCurrentQuestElement;
    m_pCurrentQuestElement = nullptr;
    if (pCharacter) HX2D_CALL(pQuestElement->UnregisterUser( pCharacter, bCancel ));
  }
  m_bStandby = false;
  // The next standby starts with its reminder at once.
  delete m_pStandbyTimer;
  m_pStandbyTimer = nullptr;
  if (m_bAutoGather) {
    m_bAutoGather = false;
    m_pCannotAutoGatherYetTimer->Restart(10.f, m_pCannotAutoGatherYetTimer->GetEndCallback());
  }
  HX2D_CALL(DiscardIntentions());
  if (m_pOwner) m_pOwner->SetDirection(TVec2(0.f, 0.f));
  m_pWaitTimer->Reset();
  HX2D_CALL(ReleasePartner());
  return 0;
}

ErrorCodeID MGCharacterBrain::DisableThink(const bool& bDisable) {
  m_bCanThink = !bDisable;
  if (!m_pCurrentQuestElement) HX2D_CALL(ResetIntentions( true ));
  return 0;
}

bool MGCharacterBrain::CanThink() {
  if (m_bStandby) return false;
  if (m_pCurrentQuestElement && m_pCurrentQuestElement->IsToBeCompleted() && !m_pCurrentQuestElement->IsCompleted())
    return false;
  return m_bCanThink;
}

ErrorCodeID MGCharacterBrain::MakeApproachMove(MGAction* pAction, Approach eApproach, MGAction*& pMove) {
  pMove = nullptr;
  const MGAnimatedObject* pOwner = m_pOwner;
  if (!pAction || !pOwner) return 0;
  const TVec2 vPosition = pOwner->GetPosition();
  TVec2 vTarget = vPosition;
  // The walk's label key, read where it lives: a villager already there makes no walk and copies no text.
  static const str kNoName, kGoingToEat("going_to_eat"), kGoingToDiscuss("going_to_discuss");
  const str* pName = &kNoName;
  bool bIsLocation = true;
  MGSource* pHeldSource = nullptr;
  switch (pAction->GetType()) {
    case ActionType::GATHER:
    case ActionType::DEPOSIT:
    case ActionType::FIX:
    case ActionType::INSPECT:
    case ActionType::MUSIC:
    case ActionType::SOW:
    case ActionType::CLEAN:
    case ActionType::SWEEP: {
      MGSource* pSource = nullptr;
      if (pAction->GetType() == ActionType::DEPOSIT) {
        MGDeposit* pDeposit = dynamic_cast<MGDeposit*>(pAction);
        pSource = pDeposit ? pDeposit->GetStock() : nullptr;
      } else {
        pSource = pAction->GetSource();
      }
      HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
      const bool bAccepted = pSource->IsInteractionPosition(vPosition);
      bool bLeave = false;
      if (eApproach == Approach::WORK_POSITION) bLeave = !bAccepted || !pAction->HasToStayWhereDropped();
      else if (eApproach == Approach::WHEN_REJECTED) bLeave = !bAccepted;
      if (bLeave) {
        // Villagers sent to one object spread over its action positions; only an object without any is worked
        // from its own position (where its picture stands, often off the walkable ground).
        if (pSource->GetActionPositions().empty()) {
          vTarget = pSource->GetPosition();
        } else {
          pSource->GetActionPosition(vTarget);
          pHeldSource = pSource;
        }
      }
      pName = &pSource->GetLabelKey();
      break;
    }
    case ActionType::DEPOSIT_OBJECT: {
      const MGDepositObject* pDeposit = dynamic_cast<const MGDepositObject*>(pAction);
      if (!pDeposit) return 0;
      vTarget = pDeposit->GetDepositPosition();
      // The label's key: the walk's HUD text looks its location up in the string table.
      pName = &pDeposit->GetLabelKey();
      break;
    }
    case ActionType::DANCE: {
      MGDance* pDance = dynamic_cast<MGDance*>(pAction);
      if (!pDance) return 0;
      vTarget = pDance->GetDestination();
      if (pDance->GetSource()) pName = &pDance->GetSource()->GetLabelKey();
      break;
    }
    case ActionType::EAT: {
      MGEat* pEat = dynamic_cast<MGEat*>(pAction);
      if (!pEat) return 0;
      vTarget = pEat->GetEatPoint();
      pName = &kGoingToEat;
      bIsLocation = false;
      break;
    }
    case ActionType::DISCUSS: {
      const MGDiscuss* pDiscuss = dynamic_cast<const MGDiscuss*>(pAction);
      if (!pDiscuss) return 0;
      vTarget = pDiscuss->GetDestination();
      pName = &kGoingToDiscuss;
      bIsLocation = false;
      break;
    }
    default:
      return 0;
  }
  if (SamePoint(vTarget, vPosition)) return 0;
  pMove = CreateMove(bIsLocation, *pName, vTarget);
  if (!pMove && pHeldSource) pHeldSource->ReleaseActionPosition(vTarget);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  pMove->SetOwner(m_pOwner);
  if (pHeldSource) {
    ReleaseHeldPosition();
    m_pHeldSource = pHeldSource;
    m_vHeldPosition = vTarget;
    m_pHeldMove = pMove;
  }
  return 0;
}

ErrorCodeID MGCharacterBrain::PlanWalkAtFirstStep(MGAction* pAction, bool& bGivenUp) {
  bGivenUp = false;
  MGMove* pWalk = HX2DCast<MGMove>(pAction);
  MGCharacter* pCharacter = GetCharacter();
  if (!pWalk || !pCharacter || pWalk->PlanFirstStep()) return 0;
  const MGGraph* pGraph = MGGraph::GetInstance();
  const TVec2 vFrom = pCharacter->GetPosition();
  const TVec2 vTo = pWalk->GetDestination();
  if (pGraph && !pGraph->IsPositionInThePath(vFrom)) {
    const TVec2 vOnGround = pGraph->GetClosestPositionInThePath(vFrom);
    pCharacter->SetPosition(vOnGround, true);
    if (pWalk->PlanFirstStep()) {
      HX2D_WARNING(lw::Format("%s stood off the walkable ground at (%.0f, %.0f): put on it at (%.0f, %.0f)",
                              pCharacter->GetName().c_str(), vFrom.x, vFrom.y, vOnGround.x, vOnGround.y)
                       .c_str());
      return 0;
    }
  }
  HX2D_WARNING(lw::Format("%s finds no way from (%.0f, %.0f) to (%.0f, %.0f): the walk and the job it leads to are "
                          "given up",
                          pCharacter->GetName().c_str(), pCharacter->GetPosition().x, pCharacter->GetPosition().y,
                          vTo.x, vTo.y)
                   .c_str());
  DropQuestElementToLoad();
  HX2D_CALL(ResetIntentions( true ));
  bGivenUp = true;
  return 0;
}

void MGCharacterBrain::ReleaseHeldPosition() {
  if (m_pHeldSource) m_pHeldSource->ReleaseActionPosition(m_vHeldPosition);
  m_pHeldSource = nullptr;
  m_pHeldMove = nullptr;
}

ErrorCodeID MGCharacterBrain::InitializeIntentions(bool bGoToWorkPosition) {
  if (m_lIntentions.empty()) return 0;
  MGAction* pMove = nullptr;
  // A job that keeps the villager where it was put starts there, wherever that is: a script that forces a job
  // places the villager itself, and an element seen from afar must not be walked to (it would complete on screen).
  HX2D_CALL(MakeApproachMove( m_lIntentions.front(), bGoToWorkPosition ? Approach::WORK_POSITION : Approach::WHERE_IT_STANDS, pMove ));
  if (pMove) QueueIntention(m_lIntentions.begin(), pMove);
  HX2D_CALL(ActivateIntentions());
  return 0;
}

// ---- The frame ----------------------------------------------------------------------------------------------------

ErrorCodeID MGCharacterBrain::UpdateIntentions(float fDt) {
  HX2D_CALL(m_pCannotAutoGatherYetTimer->Update( fDt ));
  // A standby without a job (an old save) has nothing to wait for.
  if (m_bStandby && !m_pCurrentQuestElement) m_bStandby = false;

  if (m_bStandby) {
    HX2D_CALL(UpdateStandby( fDt ));
  } else if (m_pCurrentQuestElement && !m_pCurrentQuestElement->CanWork()) {
    HX2D_CALL(EnterStandby());
  }

  if (MGAction* pAction = GetCurrentIntention()) {
    bool bGivenUp = false;
    HX2D_CALL(PlanWalkAtFirstStep( pAction, bGivenUp ));
    if (bGivenUp) return 0;
    // Each step that runs Lua may see the script reset this brain; the frame then ends with the queue the script
    // left, and the intention that left the queue is not touched again.
    bool bDone = false;
    if (RunIntention(pAction, fDt, bDone) != 0) return 1;
    if (!bDone) return 0;
    if (pAction == m_pHeldMove) {
      // Arrived: the work on the object frees the place it stands on; a walk that ended short frees it here.
      if (!m_pOwner || !SamePoint(m_pOwner->GetPosition(), m_vHeldPosition)) ReleaseHeldPosition();
      m_pHeldSource = nullptr;
      m_pHeldMove = nullptr;
    }
    const bool bAte = pAction->GetType() == ActionType::EAT;
    if (RetireIntention(pAction) != 0) return 1;
    auto itFindNext = FirstHiddenIntention();
    if (itFindNext != m_lIntentions.end()) {
      MGAction* pMove = nullptr;
      HX2D_CALL(MakeApproachMove( *itFindNext, Approach::WHEN_REJECTED, pMove ));
      if (pMove) itFindNext = QueueIntention(itFindNext, pMove);
      HX2D_CALL((*itFindNext)->SetInProgress());
      return 0;
    }
    return EndCycle(bAte);
  }

  if (!m_lIntentions.empty()) {
    // Only finished or never started intentions: the queue is over, unless the job keeps it while it completes.
    if (!(m_pCurrentQuestElement && m_pCurrentQuestElement->IsToBeCompleted())) HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  if (!CanThink()) return 0;
  if (m_bAutoGather) {
    HX2D_CALL(ResetIntentions( false ));
    // The reset starts the delay before the next pick; the gathering this pick asked for still happens.
    m_bAutoGather = true;
    HX2D_CALL(AutoGather());
  } else if (IsHungry(true)) {
    HX2D_CALL(ResetIntentions( false ));
    HX2D_CALL(GoEat());
  } else if (!m_pPartnerBrain) {
    if (m_pWaitTimer->IsPaused()) {
      StartWaitTimer();
    } else {
      HX2D_CALL(m_pWaitTimer->Update( fDt ));
      if (m_pWaitTimer->HasEnded()) {
        m_pWaitTimer->Reset();
        HX2D_CALL(FindDiscussionPartner());
      }
    }
  }
  return 0;
}
