#include "game/ai/brains/MGCharacterBrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "sdk/core/TRandom.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/path/HX2DZone.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGObjectNames.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Every villager brain alive: a conversation ends on one side only, so a brain may still name as its partner one
// that does not name it back, and a brain that goes must be forgotten by all of them.
std::set<MGCharacterBrain*>& LiveBrains() {
  static std::set<MGCharacterBrain*> s_sBrains;
  return s_sBrains;
}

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

// A tuning value of the scripts; 0 when the scripts do not give it, which is logged once per game and name (a
// warning: the villagers still live, only not as tuned).
double GlobalNumber(const char* pName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  if (!pScript) return 0.0;
  const double d = pScript->GetGlobalNumber(pName, std::numeric_limits<double>::quiet_NaN());
  if (std::isfinite(d)) return d;
  static const MGGame* s_pReportedGame = nullptr;
  static std::set<str> s_sReported;
  if (s_pReportedGame != MGGame::GetInstance()) {
    s_pReportedGame = MGGame::GetInstance();
    s_sReported.clear();
  }
  if (s_sReported.insert(pName).second)
    HX2D_WARNING(lw::Format("The villagers' tuning value %s is missing; 0 is taken", pName).c_str());
  return 0.0;
}

bool SamePoint(const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }

float SquaredDistance(const TVec2& a, const TVec2& b) {
  const TVec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

// The direction of v, or no direction at all when v is too short to have one (two villagers on one spot):
// the point built from it then stays on its reference.
TVec2 SafeNormalize(const TVec2& v) {
  const float fLength = std::sqrt(v.x * v.x + v.y * v.y);
  if (!(fLength > 1e-4f) || !std::isfinite(fLength)) return TVec2(0.f, 0.f);
  return TVec2(v.x / fLength, v.y / fLength);
}

TVec2 ClosestWalkable(const TVec2& v) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  return pGraph ? pGraph->GetClosestPositionInThePath(v) : v;
}

float DrawFloat() { return g_pRandom ? g_pRandom->RandFloat() : 0.f; }

// One of iCount, 0 without a generator; iCount must be at least 1.
size_t DrawIndex(size_t uCount) {
  if (!g_pRandom || uCount <= 1) return 0;
  return static_cast<size_t>(g_pRandom->RandRange(0, static_cast<int>(uCount) - 1));
}

// Facing a point: right or left, then below (face) or above (back).
Animation::AnimationID FacingToward(const TVec2& vFrom, const TVec2& vTo) {
  return (vTo.x - vFrom.x > 0.f ? Animation::RIGHT : Animation::LEFT) |
         (vTo.y - vFrom.y > 0.f ? Animation::FACE : Animation::BACK);
}

void TriggerTutorial(const char* sName) {
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetTutorial()) HX2D_REPORT(pGame->GetTutorial()->DisplayTutorialCallback(sName, ""));
}

bool IsRecoltingElement(const MGQuestElement* pElement) {
  const MGGame* pGame = MGGame::GetInstance();
  return pElement && pGame && pElement->GetName() == pGame->GetRecoltingQuestElementName();
}

// The tutorial steps a job teaches: the food gathering, or the banquet's cooking, brewing and music.
void TriggerJobTutorial(const MGQuestElement* pElement) {
  if (IsRecoltingElement(pElement)) TriggerTutorial("TUTO_collect_fruits");
  else if (pElement->IsBanquetExceptDance()) TriggerTutorial("TUTO_banquet");
}

// An animation a brain builds (fear, a wait at the job, music against a spirit, a social exchange), kept in the
// queue once done as an animation from a script is. Null after a reported failure.
template <class TAnim, class TDesc>
TAnim* BuildAnim(TDesc& desc, Animation::AnimationID eAnim, const str& sLabel) {
  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ANIM);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIM);
  desc.m_eAnim = static_cast<int64_t>(eAnim);
  desc.m_sLabel = sLabel;
  TAnim* pAnim = new TAnim();
  if (HX2D_REPORT(pAnim->Create( &desc )) != 0) {
    delete pAnim;
    return nullptr;
  }
  return pAnim;
}

// The three banquet elements whose workers keep each other company while they wait.
const str* const kBanquetWorkNames[] = {&MGQuestElement::m_sBanquetCook, &MGQuestElement::m_sBanquetBrew,
                                        &MGQuestElement::m_sBanquetPlay};

// The villager's social animation and its label, by the villager's pet kind.
struct SocialKind {
  Animation::AnimationID eAnim;
  const char* sLabel;
};
const SocialKind kSocialKinds[] = {
    {Animation::NATURE_SOCIAL, "nature_social"},
    {Animation::MUSIC_SOCIAL, "music_social"},
    {Animation::KNOWLEDGE_SOCIAL, "knowledge_social"},
    {Animation::EXPLORATION_SOCIAL, "exploration_social"},
    {Animation::MASTER_SOCIAL, "master_social"},
};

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
  LiveBrains().insert(this);
}

MGCharacterBrain::~MGCharacterBrain() {
  LiveBrains().erase(this);
  // Any brain still naming this villager as its partner must not reach it any more.
  for (MGCharacterBrain* pBrain : LiveBrains())
    if (pBrain->m_pPartnerBrain == this) pBrain->m_pPartnerBrain = nullptr;
  delete m_pWaitTimer;
  delete m_pCannotAutoRecoltYetTimer;
  delete m_pStandbyTimer;
}

MGCharacter* MGCharacterBrain::GetCharacter() const { return dynamic_cast<MGCharacter*>(m_pOwner); }

ErrorCodeID MGCharacterBrain::LoadFromLua(TLuaTable* pTable, const str& sOwnerName, MGCharacterBrainDesc* pDesc) {
  pDesc->m_sName = "Brain of " + sOwnerName;
  pDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER_BRAIN);
  HX2DLoadFields(pTable, *pDesc, kCharacterBrainFields);
  pDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DTimer::NameDesc(pDesc->m_pTimer);
  HX2DLoadFields(pTable, *pDesc->m_pTimer, kWaitTimerFields);
  HX2DTimer::NameDesc(pDesc->m_pCannotAutoRecoltYetTimer);
  HX2DLoadFields(pTable, *pDesc->m_pCannotAutoRecoltYetTimer, kCannotAutoRecoltTimerFields);
  return 0;
}

ErrorCodeID MGCharacterBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  const MGCharacterBrainDesc* pBDesc = dynamic_cast<const MGCharacterBrainDesc*>(pDesc);
  HX2D_CHECK(pBDesc != NULL, ERROR_WRONG_TYPE);
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  if (!pBDesc->m_sQuest.empty()) {
    MGQuestElement* pQuest =
        dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, pBDesc->m_sQuest));
    HX2D_CHECK(pQuest != NULL, ERROR_INIT_FAILED);
    HX2D_CALL(pQuest->RegisterUser( pCharacter ));
    m_pCurrentQuest = pQuest;
  }
  if (!pBDesc->m_sQuestToLoad.empty()) {
    m_pQuestToLoad =
        dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, pBDesc->m_sQuestToLoad));
    HX2D_CHECK(m_pQuestToLoad != NULL, ERROR_INIT_FAILED);
    m_pQuestToLoad->IncreaseStandbyCount();
  }
  m_sPartnerName = pBDesc->m_sPartnerName;
  HX2D_CALL(m_pWaitTimer->Create( pBDesc->m_pTimer ));
  HX2D_CALL(m_pCannotAutoRecoltYetTimer->Create( pBDesc->m_pCannotAutoRecoltYetTimer ));
  m_iWaitLowLimit = lw::ClampToInt(GlobalNumber("wait_low_limit"));
  m_iWaitHighLimit = lw::ClampToInt(GlobalNumber("wait_high_limit"));
  m_fDiscussDistance = LuaNumberToFloat(GlobalNumber("discuss_distance"));
  m_fDiscussLength = LuaNumberToFloat(GlobalNumber("discuss_length"));
  m_fLaughPercentage = LuaNumberToFloat(GlobalNumber("laugh_percentage"));
  m_fSocializeTime = LuaNumberToFloat(GlobalNumber("G_socialize_time"));
  m_bStandby = pBDesc->m_bStandby && m_pCurrentQuest;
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
  if (m_pCurrentQuest && HX2DWriteSaveLine(pFile, HX2DSaveLine("quest", m_pCurrentQuest->GetName())) != 0) return 1;
  if (m_pQuestToLoad && HX2DWriteSaveLine(pFile, HX2DSaveLine("quest_to_load", m_pQuestToLoad->GetName())) != 0)
    return 1;
  if (SaveTimer(pFile, m_pWaitTimer, kWaitTimerFields) != 0) return 1;
  if (SaveTimer(pFile, m_pCannotAutoRecoltYetTimer, kCannotAutoRecoltTimerFields) != 0) return 1;
  return HX2DWriteSaveLine(pFile, HX2DSaveLine("standby", m_bStandby));
}

// ---- The queue ---------------------------------------------------------------------------------------------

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
  if (m_bStandby && m_pCurrentQuest && m_pCurrentQuest->GetSource() && m_pOwner)
    m_pCurrentQuest->GetSource()->ReleaseDropPosition(m_pOwner->GetPosition());
  if (m_pCurrentQuest) {
    // The element may reset its users' brains while it lets this one go: the job is gone before it hears.
    MGQuestElement* pQuest = m_pCurrentQuest;
    m_pCurrentQuest = nullptr;
    if (pCharacter) HX2D_CALL(pQuest->UnregisterUser( pCharacter, bCancel ));
  }
  m_bStandby = false;
  // The next standby starts with its reminder at once.
  delete m_pStandbyTimer;
  m_pStandbyTimer = nullptr;
  if (m_bAutoRecolt) {
    m_bAutoRecolt = false;
    m_pCannotAutoRecoltYetTimer->Restart(10.f, m_pCannotAutoRecoltYetTimer->GetEndCallback());
  }
  HX2D_CALL(DiscardIntentions());
  if (m_pOwner) m_pOwner->SetDirection(TVec2(0.f, 0.f));
  m_pWaitTimer->Reset();
  HX2D_CALL(ReleasePartner());
  return 0;
}

ErrorCodeID MGCharacterBrain::DisableThink(const bool& bDisable) {
  m_bCanThink = !bDisable;
  if (!m_pCurrentQuest) HX2D_CALL(ResetIntentions( true ));
  return 0;
}

bool MGCharacterBrain::CanThink() {
  if (m_bStandby) return false;
  if (m_pCurrentQuest && m_pCurrentQuest->IsToBeCompleted() && !m_pCurrentQuest->IsCompleted()) return false;
  return m_bCanThink;
}

ErrorCodeID MGCharacterBrain::MakeApproachMove(MGAction* pAction, Approach eApproach, MGAction*& pMove) {
  pMove = nullptr;
  const MGAnimatedObject* pOwner = m_pOwner;
  if (!pAction || !pOwner) return 0;
  const TVec2 vPosition = pOwner->GetPosition();
  TVec2 vTarget = vPosition;
  str sName;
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
      const bool bLeave = eApproach == Approach::WORK_POSITION ? !bAccepted || !pAction->HasToStayWhereDropped()
                                                               : !bAccepted;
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
      sName = pSource->GetLabelKey();
      break;
    }
    case ActionType::DEPOSIT_OBJECT: {
      const MGDepositObject* pDeposit = dynamic_cast<const MGDepositObject*>(pAction);
      if (!pDeposit) return 0;
      vTarget = pDeposit->GetDepositPosition();
      // The label's key: the walk's HUD text looks its location up in the string table.
      sName = pDeposit->GetLabelKey();
      break;
    }
    case ActionType::DANCE: {
      MGDance* pDance = dynamic_cast<MGDance*>(pAction);
      if (!pDance) return 0;
      vTarget = pDance->GetDestination();
      if (pDance->GetSource()) sName = pDance->GetSource()->GetLabelKey();
      break;
    }
    case ActionType::EAT: {
      MGEat* pEat = dynamic_cast<MGEat*>(pAction);
      if (!pEat) return 0;
      vTarget = pEat->GetEatPoint();
      sName = "going_to_eat";
      bIsLocation = false;
      break;
    }
    case ActionType::DISCUSS: {
      const MGDiscuss* pDiscuss = dynamic_cast<const MGDiscuss*>(pAction);
      if (!pDiscuss) return 0;
      vTarget = pDiscuss->GetDestination();
      sName = "going_to_discuss";
      bIsLocation = false;
      break;
    }
    default:
      return 0;
  }
  if (SamePoint(vTarget, vPosition)) return 0;
  pMove = CreateMove(bIsLocation, sName, vTarget);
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

void MGCharacterBrain::ReleaseHeldPosition() {
  if (m_pHeldSource) m_pHeldSource->ReleaseActionPosition(m_vHeldPosition);
  m_pHeldSource = nullptr;
  m_pHeldMove = nullptr;
}

ErrorCodeID MGCharacterBrain::InitializeIntentions(bool bGoToWorkPosition) {
  if (m_lIntentions.empty()) return 0;
  MGAction* pMove = nullptr;
  // Even a villager the job keeps where it was put walks to the object first when it does not stand where the
  // object is worked from (a job given by a script, not by a drop).
  HX2D_CALL(MakeApproachMove( m_lIntentions.front(), bGoToWorkPosition ? Approach::WORK_POSITION : Approach::WHEN_REJECTED, pMove ));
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

// ---- Jobs ----------------------------------------------------------------------------------------------------

ErrorCodeID MGCharacterBrain::UnloadQuest(bool bCancel) {
  if (m_pCurrentQuest) HX2D_CALL(ResetIntentions( bCancel ));
  return 0;
}

ErrorCodeID MGCharacterBrain::TakeJob(MGQuestElement* pQuest, bool bCancel, bool& bTaken) {
  bTaken = false;
  HX2D_CHECK(pQuest != NULL, ERROR_NULL_POINTER);
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  // Leaving a job waited at frees the drop position the villager stood on.
  HX2D_CALL(UnloadQuest( bCancel ));
  // The old job's cancel callbacks may have given the villager another job: the script's choice stands.
  if (m_pCurrentQuest) return 0;
  // Without a job to leave, a pending conversation and the idle wait are still running: both end here, or
  // the partner would stay waiting for this villager and the wait would later wipe the job.
  m_pWaitTimer->Reset();
  HX2D_CALL(ReleasePartner());
  m_bStandby = false;
  // What the villager was doing without a job (a walk, a talk) ends here: the job's actions take the queue.
  if (!m_lIntentions.empty()) HX2D_CALL(DiscardIntentions());
  if (m_pCurrentQuest) return 0;
  // The job is the villager's only once the element has taken it as a user.
  HX2D_CALL(pQuest->RegisterUser( pCharacter ));
  m_pCurrentQuest = pQuest;
  const bool bCanWork = m_pCurrentQuest->CanWork();
  // The work condition is a script, which may have moved the villager to another job or none.
  if (m_pCurrentQuest != pQuest) return 0;
  bTaken = true;
  if (!bCanWork) {
    m_bStandby = true;
    return 0;
  }
  if (m_pCurrentQuest->GetSource()) m_pCurrentQuest->GetSource()->ResetDropPositions();
  m_lIntentions = m_pCurrentQuest->CopyActions();
  return 0;
}

ErrorCodeID MGCharacterBrain::LoadQuest(MGQuestElement* pQuest, bool bCancel, bool bOnLoop) {
  bool bTaken = false;
  HX2D_CALL(TakeJob( pQuest, bCancel, bTaken ));
  if (!bTaken) return 0;
  if (!m_bStandby) HX2D_CALL(InitializeIntentions( bOnLoop || !m_pCurrentQuest->HasToStayWhereDropped() ));
  TriggerJobTutorial(pQuest);
  return 0;
}

ErrorCodeID MGCharacterBrain::LoadQuestOnDrop(MGQuestElement* pQuest, bool bOnLoop) {
  TriggerTutorial("TUTO_drop_villager");
  bool bTaken = false;
  HX2D_CALL(TakeJob( pQuest, false, bTaken ));
  if (!bTaken) return 0;
  if (!m_bStandby) {
    HX2D_CALL(GetCharacter()->StartEmoticone( MGGame::GetEmoticon( m_pCurrentQuest->GetStartEmoticon(), -1 ), true, "" ));
    MGAnim* pSuccess = CreateAnim(Animation::WAIT_SUCCESS, false, 0.f);
    HX2D_CHECK(pSuccess != NULL, ERROR_REPORTED);
    m_lIntentions.push_front(pSuccess);
    const unsigned uGeneration = m_uQueueGeneration;
    HX2D_CALL(InitializeIntentions( bOnLoop || !m_pCurrentQuest->HasToStayWhereDropped() ));
    if (uGeneration != m_uQueueGeneration || !m_pCurrentQuest) return 0;
    HX2D_CALL(MGGame::PlayFX( Layer::CHARACTERS, "fx/victoire.lua", GetOwner()->GetName(), 0, 0 ));
  }
  if (pQuest->IsTraining()) TriggerTutorial("TUTO_training_zone");
  TriggerJobTutorial(pQuest);
  return 0;
}

void MGCharacterBrain::DropQuestToLoad() {
  if (!m_pQuestToLoad) return;
  m_pQuestToLoad->DecreaseStandbyCount();
  m_pQuestToLoad = nullptr;
}

void MGCharacterBrain::KeepJobForLater() {
  if (!m_pCurrentQuest || IsRecoltingElement(m_pCurrentQuest)) return;
  DropQuestToLoad();
  m_pQuestToLoad = m_pCurrentQuest;
  m_pQuestToLoad->IncreaseStandbyCount();
}

ErrorCodeID MGCharacterBrain::ReturnToQuestToLoad() {
  MGCharacter* pCharacter = GetCharacter();
  MGQuestElement* pQuest = m_pQuestToLoad;
  DropQuestToLoad();
  if (!pQuest || !pCharacter) return 0;
  str sEmoticon;
  if (pQuest->MustContinue() && pQuest->CanStart(pCharacter, sEmoticon)) {
    HX2D_CALL(LoadQuest( pQuest, false, true ));
    if (pQuest->GetParent()) HX2D_CALL(pQuest->GetParent()->NewStart( pCharacter ));
    HX2D_CALL(pQuest->NewStart());
  } else if (!sEmoticon.empty()) {
    HX2D_CALL(pCharacter->StartEmoticone( MGGame::GetEmoticon( sEmoticon, -1 ), true, "" ));
  }
  return 0;
}

// ---- The frame -----------------------------------------------------------------------------------------------

ErrorCodeID MGCharacterBrain::UpdateStandby(float fDt) {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(WaitAtJob());
  if (!m_bStandby || !m_pCurrentQuest) return 0;
  if (m_pCurrentQuest->CanWork()) {
    m_bStandby = false;
    HX2D_CALL(LoadQuestOnDrop( m_pCurrentQuest, false ));
    return 0;
  }
  if (m_pStandbyTimer) {
    HX2D_CALL(m_pStandbyTimer->Update( fDt ));
    if (!m_pStandbyTimer->HasEnded()) return 0;
  }
  HX2D_CALL(pCharacter->StartEmoticone( MGGame::GetEmoticon( "emoticone_not_enough_characters", -1 ), true, "" ));
  TriggerTutorial("TUTO_visual_pop_check");
  if (!m_pStandbyTimer) {
    m_pStandbyTimer = new HX2DTimer();
    m_pStandbyTimer->SetPaused(true);
  }
  m_pStandbyTimer->Restart(10.f, "");
  return 0;
}

ErrorCodeID MGCharacterBrain::EnterStandby() {
  m_bStandby = true;
  HX2D_CALL(DiscardIntentions());
  // A cancel callback may have given the villager other orders.
  if (!m_bStandby || !m_pCurrentQuest || !m_lIntentions.empty() || !m_pOwner) return 0;
  const TVec2 vPosition = m_pOwner->GetPosition();
  TVec2 vTarget = vPosition;
  MGSource* pSource = m_pCurrentQuest->GetSource();
  str sLocation;
  if (pSource) {
    // The position walked to is taken now, as the one stood on is: leaving the job gives it back.
    if (!pSource->UseDropPosition(vPosition)) {
      vTarget = pSource->GetPosition();
      pSource->GetDropPosition(vTarget, m_pOwner);
    }
    sLocation = pSource->GetLabelKey();
  }
  if (SamePoint(vTarget, vPosition)) return 0;
  MGMove* pMove = CreateMove(true, sLocation, vTarget);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pMove);
  pMove->SetOwner(m_pOwner);
  HX2D_CALL(pMove->SetInProgress());
  return 0;
}

ErrorCodeID MGCharacterBrain::UpdateIntentions(float fDt) {
  HX2D_CALL(m_pCannotAutoRecoltYetTimer->Update( fDt ));
  // A standby without a job (an old save) has nothing to wait for.
  if (m_bStandby && !m_pCurrentQuest) m_bStandby = false;

  if (m_bStandby) {
    HX2D_CALL(UpdateStandby( fDt ));
  } else if (m_pCurrentQuest && !m_pCurrentQuest->CanWork()) {
    HX2D_CALL(EnterStandby());
  }

  if (MGAction* pAction = GetCurrentIntention()) {
    // Each step that runs Lua may see the script reset this brain; the frame then ends with the queue the script
    // left, and the intention that left the queue is not touched again.
    const unsigned uGeneration = m_uQueueGeneration;
    HX2D_CALL(pAction->Update( fDt ));
    if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
    HX2D_CALL(pAction->SetDone());
    if (pAction == m_pHeldMove) {
      // Arrived: the work on the object frees the place it stands on; a walk that ended short frees it here.
      if (!m_pOwner || !SamePoint(m_pOwner->GetPosition(), m_vHeldPosition)) ReleaseHeldPosition();
      m_pHeldSource = nullptr;
      m_pHeldMove = nullptr;
    }
    if (uGeneration != m_uQueueGeneration) return 0;
    const bool bAte = pAction->GetType() == ActionType::EAT;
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
      HX2D_CALL(MakeApproachMove( *itFindNext, Approach::WHEN_REJECTED, pMove ));
      if (pMove) itFindNext = m_lIntentions.insert(itFindNext, pMove);
      HX2D_CALL((*itFindNext)->SetInProgress());
      return 0;
    }
    return EndCycle(bAte);
  }

  if (!m_lIntentions.empty()) {
    // Only finished or never started intentions: the queue is over, unless the job keeps it while it completes.
    if (!(m_pCurrentQuest && m_pCurrentQuest->IsToBeCompleted())) HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  if (!CanThink()) return 0;
  if (m_bAutoRecolt) {
    HX2D_CALL(ResetIntentions( false ));
    // The reset starts the delay before the next pick; the gathering this pick asked for still happens.
    m_bAutoRecolt = true;
    HX2D_CALL(AutoRecolt());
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

MGCharacterBrain::CycleEnd MGCharacterBrain::ChooseCycleEnd(const CycleState& s) {
  if (s.bStandby) return CycleEnd::NOTHING;
  if (s.bHasJob) {
    if (!s.bMustContinue) return CycleEnd::COMPLETE_JOB;
    if (s.bTrainingMastered) return CycleEnd::JOB_MASTERED;
    if (s.bCanThink && s.bAutoRecolt && s.bInterruptible) return CycleEnd::LEAVE_TO_GATHER;
    if (s.bCanThink && s.bHungry && s.bInterruptible) return CycleEnd::LEAVE_TO_EAT;
    return CycleEnd::NEXT_CYCLE;
  }
  if (s.bHasQuestToLoad) {
    if (s.bAutoRecolt) return s.bCanThink ? CycleEnd::GATHER_AGAIN : CycleEnd::NOTHING;
    if (s.bHungry) return s.bCanThink ? CycleEnd::EAT_FIRST : CycleEnd::NOTHING;
    return CycleEnd::BACK_TO_JOB;
  }
  return s.bAteLast ? CycleEnd::WANDER : CycleEnd::NOTHING;
}

ErrorCodeID MGCharacterBrain::EndCycle(bool bAteLast) {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  MGQuestElement* pQuest = m_pCurrentQuest;
  CycleState state;
  state.bHasJob = pQuest != nullptr;
  state.bStandby = m_bStandby;
  // The element's end condition may run Lua: it is asked only when the answer counts.
  state.bMustContinue = pQuest && !m_bStandby && pQuest->MustContinue();
  if (state.bMustContinue) {
    const std::list<MGAction*>& lTemplate = pQuest->GetActions();
    const int eTrained = lTemplate.empty() ? 0 : lTemplate.front()->GetXpImproved();
    state.bTrainingMastered = pQuest->IsTraining() && !IsRecoltingElement(pQuest) && eTrained != 0 &&
                              pCharacter->IsCompetenceMastered(eTrained);
    state.bInterruptible = pQuest->IsInterruptible();
  }
  state.bCanThink = CanThink();
  state.bAutoRecolt = m_bAutoRecolt;
  state.bHungry = IsHungry(true);
  state.bHasQuestToLoad = m_pQuestToLoad != nullptr;
  state.bAteLast = bAteLast;

  switch (ChooseCycleEnd(state)) {
    case CycleEnd::COMPLETE_JOB:
      HX2D_CALL(pQuest->Complete());
      break;
    case CycleEnd::JOB_MASTERED:
      HX2D_CALL(ResetIntentions( true ));
      HX2D_CALL(pCharacter->SetAnim( Animation::WAIT_SUCCESS, true ));
      HX2D_CALL(pCharacter->StartEmoticone( MGGame::GetEmoticon( "emoticon_end", -1 ), true, "" ));
      HX2D_CALL(MGGame::PlayFX( Layer::CHARACTERS, "fx/victoire.lua", pCharacter->GetName(), 0, 0 ));
      break;
    case CycleEnd::LEAVE_TO_GATHER:
      KeepJobForLater();
      HX2D_CALL(UnloadQuest( true ));
      // Leaving the job starts the delay before the next pick; the gathering this pick asked for still happens.
      m_bAutoRecolt = true;
      HX2D_CALL(AutoRecolt());
      break;
    case CycleEnd::LEAVE_TO_EAT:
      KeepJobForLater();
      HX2D_CALL(UnloadQuest( true ));
      HX2D_CALL(GoEat());
      break;
    case CycleEnd::NEXT_CYCLE:
      HX2D_CALL(LoadQuest( pQuest, false, true ));
      break;
    case CycleEnd::GATHER_AGAIN:
      HX2D_CALL(AutoRecolt());
      break;
    case CycleEnd::EAT_FIRST:
      HX2D_CALL(DiscardIntentions());
      HX2D_CALL(GoEat());
      break;
    case CycleEnd::BACK_TO_JOB:
      HX2D_CALL(ReturnToQuestToLoad());
      break;
    case CycleEnd::WANDER:
      HX2D_CALL(ResetIntentions( false ));
      HX2D_CALL(WanderAfterMeal());
      break;
    case CycleEnd::NOTHING:
      break;
  }
  return 0;
}

// ---- Needs and idle life -------------------------------------------------------------------------------------

namespace {

// A villager about to eat, gather or flee lets go of what it carries.
void DropCarriedObject(MGCharacter* pCharacter) {
  pCharacter->SetTakenObject(nullptr);
}

// The flee positions on the villager's side of the map where no villager stands.
std::vector<TVec2> FreeFleePositions(const TVec2& vPosition) {
  std::vector<TVec2> vPositions =
      vPosition.x < -135.f ? MGCharacter::sm_vLeftFleePositions : MGCharacter::sm_vRightFleePositions;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return vPositions;
  for (const auto& entry : itClass->second) {
    const HX2DRenderableObject* pVillager = dynamic_cast<const HX2DRenderableObject*>(entry.second);
    if (!pVillager) continue;
    const TVec2 vThere = pVillager->GetPosition();
    vPositions.erase(std::remove_if(vPositions.begin(), vPositions.end(),
                                    [&](const TVec2& v) { return SamePoint(v, vThere); }),
                     vPositions.end());
  }
  return vPositions;
}

// The facing of a frightened villager, d being its offset from the spirit: sideways beyond 30, up or down beyond
// 30; closer than that on both axes, along the larger one.
Animation::AnimationID ScaredFacing(const TVec2& d) {
  Animation::AnimationID eFacing = 0;
  if (d.x < -30.f) eFacing |= Animation::RIGHT;
  else if (d.x > 30.f) eFacing |= Animation::LEFT;
  if (d.y < -30.f) eFacing |= Animation::FACE;
  else if (d.y > 30.f) eFacing |= Animation::BACK;
  if (eFacing != 0) return eFacing;
  if (std::fabs(d.x) < std::fabs(d.y)) return d.y < 0.f ? Animation::FACE : Animation::BACK;
  return d.x < 0.f ? Animation::RIGHT : Animation::LEFT;
}

} // namespace

bool MGCharacterBrain::IsHungry(bool bCheckFood) const {
  const MGCharacter* pCharacter = GetCharacter();
  if (!pCharacter || !(pCharacter->GetHungerLimit() > pCharacter->GetHunger())) return false;
  if (!bCheckFood) return true;
  MGGame* pGame = MGGame::GetInstance();
  return pGame && pGame->GetFoodReserveValue() != 0.f;
}

bool MGCharacterBrain::IsRecolting() const { return m_bAutoRecolt || IsRecoltingElement(m_pCurrentQuest); }

void MGCharacterBrain::StartWaitTimer() {
  const int iSeconds = g_pRandom ? g_pRandom->RandRange(m_iWaitLowLimit, m_iWaitHighLimit) : m_iWaitLowLimit;
  m_pWaitTimer->Restart(HX2DTimer::RunnableSeconds(static_cast<float>(iSeconds)), m_pWaitTimer->GetEndCallback());
}

void MGCharacterBrain::ResetWaitTimer() { m_pWaitTimer->Reset(); }

ErrorCodeID MGCharacterBrain::GoEat() {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  DropCarriedObject(pCharacter);
  const str sStock = ResolveObjectName("id_stock_nourriture_gather");
  MGGather* pGather = CreateGather(pCharacter->GetFeedGatherFactor(), sStock, pCharacter->GetFeedCollectTime(),
                                   "taking_food", true);
  HX2D_CHECK(pGather != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pGather);
  MGEat* pEat = CreateEat(pCharacter->GetFeedEatFactor());
  HX2D_CHECK(pEat != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pEat);
  HX2D_CALL(pCharacter->StartEmoticone( MGGame::GetEmoticon( "emoticon_hungry", -1 ), true, "" ));
  HX2D_CALL(InitializeIntentions( true ));
  TriggerTutorial("TUTO_hunger");
  return 0;
}

ErrorCodeID MGCharacterBrain::AutoRecolt() {
  if (!m_bAutoRecolt) return 0;
  MGCharacter* pCharacter = GetCharacter();
  MGGame* pGame = MGGame::GetInstance();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  DropCarriedObject(pCharacter);
  if (lw::ClampToInt(pGame->GetFoodReserveValue()) < pGame->GetFoodRecoltingStop()) {
    // A level may have no gathering element: the villager then finds nothing to gather, which is no fault.
    MGQuestElement* pElement = nullptr;
    auto itClass = HX2DObjectManager::m_mNameMap.find(Class::MG_QUEST_ELEMENT);
    if (itClass != HX2DObjectManager::m_mNameMap.end()) {
      auto itElement = itClass->second.find(pGame->GetRecoltingQuestElementName());
      if (itElement != itClass->second.end()) pElement = dynamic_cast<MGQuestElement*>(itElement->second);
    }
    str sEmoticon;
    bool bLoaded = false;
    if (pElement && pElement->GetParent() && pElement->GetParent()->AreRequirementsMetByCharacter(pCharacter) &&
        pElement->CanStart(pCharacter, sEmoticon)) {
      HX2D_CALL(LoadQuest( pElement, true, true ));
      HX2D_CALL(pElement->GetParent()->NewStart( pCharacter ));
      HX2D_CALL(pElement->NewStart());
      m_bAutoRecolt = true;
      bLoaded = true;
      TriggerTutorial("TUTO_collect_fruits");
    }
    if (!sEmoticon.empty())
      HX2D_CALL(pCharacter->StartEmoticone( MGGame::GetEmoticon( sEmoticon, -1 ), true, "" ));
    TriggerTutorial("TUTO_recolt");
    if (bLoaded) return 0;
    // The gathering would not take the villager: it is not sent again and goes back to its job, if it has one.
    m_bAutoRecolt = false;
    return ReturnToQuestToLoad();
  }
  m_bAutoRecolt = false;
  HX2D_CALL(ResetIntentions( true ));
  return ReturnToQuestToLoad();
}

ErrorCodeID MGCharacterBrain::FindDiscussionPartner() {
  const MGAnimatedObject* pOwner = m_pOwner;
  if (!pOwner) return 0;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return 0;
  const TVec2 vOwner = pOwner->GetPosition();
  MGCharacterBrain* pBest = nullptr;
  TVec2 vBestMeeting;
  float fBest = 0.f;
  for (const auto& entry : itClass->second) {
    MGCharacter* pOther = dynamic_cast<MGCharacter*>(entry.second);
    if (!pOther || pOther == pOwner) continue;
    MGCharacterBrain* pBrain = pOther->GetBrain();
    if (!pBrain || pBrain == this || pBrain->m_pWaitTimer->IsPaused() || pBrain->m_pPartnerBrain) continue;
    const TVec2 vOther = pOther->GetPosition();
    const TVec2 vMeeting = ClosestWalkable(vOther + SafeNormalize(vOwner - vOther) * m_fDiscussDistance);
    const float fDistance = SquaredDistance(vMeeting, vOwner);
    if (!pBest || fDistance < fBest) {
      pBest = pBrain;
      vBestMeeting = vMeeting;
      fBest = fDistance;
    }
  }
  if (!pBest) return 0;
  m_pPartnerBrain = pBest;
  pBest->m_pPartnerBrain = this;
  HX2D_CALL(StartDiscussion( vBestMeeting ));
  return 0;
}

ErrorCodeID MGCharacterBrain::StartDiscussion(const TVec2& vMeetingPoint) {
  MGDiscuss* pDiscuss = CreateDiscuss("discussing", m_fDiscussLength, m_fLaughPercentage, vMeetingPoint);
  HX2D_CHECK(pDiscuss != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pDiscuss);
  HX2D_CALL(InitializeIntentions( true ));
  return 0;
}

ErrorCodeID MGCharacterBrain::ReleasePartner() {
  MGCharacterBrain* pPartner = m_pPartnerBrain;
  if (!pPartner) return 0;
  m_pPartnerBrain = nullptr;
  if (pPartner->m_pPartnerBrain == this) {
    pPartner->m_pPartnerBrain = nullptr;
    HX2D_CALL(pPartner->ResetIntentions( false ));
  }
  return 0;
}

ErrorCodeID MGCharacterBrain::WanderAfterMeal() {
  if (!m_pOwner) return 0;
  const std::vector<TVec2> vPositions = FreeFleePositions(m_pOwner->GetPosition());
  if (vPositions.empty()) return 0;
  MGMove* pMove = CreateMove(false, "", vPositions[DrawIndex(vPositions.size())]);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pMove);
  HX2D_CALL(InitializeIntentions( false ));
  return 0;
}

ErrorCodeID MGCharacterBrain::SetScared() {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  DropCarriedObject(pCharacter);
  const TVec2 vPosition = pCharacter->GetPosition();
  // The nearest spirit; with none, the villager is frightened facing the player.
  Animation::AnimationID eFacing = Animation::FACE;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_SPIRIT_BRAIN);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    bool bFound = false;
    TVec2 vSpirit;
    float fBest = 0.f;
    for (const auto& entry : itClass->second) {
      const MGBrain* pBrain = dynamic_cast<const MGBrain*>(entry.second);
      if (!pBrain || !pBrain->GetOwner()) continue;
      const TVec2 vThere = pBrain->GetOwner()->GetPosition();
      const float fDistance = SquaredDistance(vThere, vPosition);
      if (!bFound || fDistance < fBest) {
        bFound = true;
        vSpirit = vThere;
        fBest = fDistance;
      }
    }
    if (bFound) eFacing = ScaredFacing(vPosition - vSpirit);
  }
  MGAnimDesc AnimDesc;
  MGAnim* pAnim = BuildAnim<MGAnim>(AnimDesc, Animation::SCARED | eFacing, "scared");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  m_lIntentions.push_back(pAnim);
  // With nowhere free to run to, the villager is frightened where it stands.
  const std::vector<TVec2> vPositions = FreeFleePositions(vPosition);
  if (!vPositions.empty()) {
    MGFlee* pFlee = CreateFlee("", vPositions[DrawIndex(vPositions.size())]);
    HX2D_CHECK(pFlee != NULL, ERROR_REPORTED);
    m_lIntentions.push_back(pFlee);
  }
  HX2D_CALL(InitializeIntentions( false ));
  return 0;
}

ErrorCodeID MGCharacterBrain::Socialize(int eKind, const str& sPartnerName, const TVec2& vPartnerPosition) {
  HX2D_CHECK(eKind >= 1 && eKind <= 5, ERROR_WRONG_VALUE);
  HX2D_CALL(ResetIntentions( true ));
  const float dx = DrawFloat() > 0.5f ? -1.f : 1.f;
  const float dy = DrawFloat() > 0.5f ? -1.f : 1.f;
  const TVec2& T = vPartnerPosition;
  const TVec2 A = ClosestWalkable(T + SafeNormalize(TVec2(dx, dy)) * m_fDiscussDistance);
  // The waypoint of the zone that holds A; a point that no zone holds stands for itself.
  TVec2 C = A;
  HX2DZone* pZone = nullptr;
  const MGGraph* pGraph = MGGraph::GetInstance();
  if (pGraph && pGraph->IsPositionInThePath(A, &pZone) && pZone) C = MGGraph::ConvertToMapPosition(pZone->m_Waypoint);
  const TVec2 M = ClosestWalkable(T + SafeNormalize(C - T) * m_fDiscussDistance);

  MGMove* pMove = CreateMove(true, "", M);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  pMove->SetKeepWhenDone(true);
  const SocialKind& kind = kSocialKinds[eKind - 1];
  const Animation::AnimationID eFacing =
      (M.x - T.x < 0.f ? Animation::RIGHT : Animation::LEFT) | (M.y - T.y < 0.f ? Animation::FACE : Animation::BACK);
  MGSocialAnimDesc AnimDesc;
  AnimDesc.m_sPartnerName = sPartnerName;
  AnimDesc.m_bUseTimer = true;
  AnimDesc.m_AnimTimer = new HX2DTimerDesc();
  HX2DTimer::NameDesc(AnimDesc.m_AnimTimer);
  AnimDesc.m_AnimTimer->m_fLength = m_fSocializeTime;
  AnimDesc.m_AnimTimer->m_fTimeLeft = m_fSocializeTime;
  MGSocialAnim* pAnim = BuildAnim<MGSocialAnim>(AnimDesc, kind.eAnim | eFacing, kind.sLabel);
  if (!pAnim) {
    std::list<MGAction*> lRefused(1, pMove);
    ReleaseIntentions(lRefused);
    HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  }
  HX2D_CALL(SetIntentions( {pMove, pAnim} ));
  return 0;
}

ErrorCodeID MGCharacterBrain::AttackSpirit(const TVec2& vSpiritPosition) {
  HX2D_CALL(ResetIntentions( true ));
  HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
  const TVec2 vPosition = m_pOwner->GetPosition();
  const Animation::AnimationID eFacing = (vPosition.x - vSpiritPosition.x < 0.f ? Animation::RIGHT : Animation::LEFT) |
                                         (vPosition.y - vSpiritPosition.y < 0.f ? Animation::FACE : Animation::BACK);
  MGAnimDesc AnimDesc;
  AnimDesc.m_eXpImproved = Competence::MUSIC;
  AnimDesc.m_eCompetenceUsed = Competence::MUSIC;
  AnimDesc.m_fXPGained = LuaNumberToFloat(GlobalNumber("musician_xp_on_spirit"));
  AnimDesc.m_sCallbackInProgress = "PlayMusicSound";
  AnimDesc.m_sCallbackRetrieveInProgressStatus = "F_play_music_begin";
  AnimDesc.m_sCallbackDone = "F_play_music_stop";
  AnimDesc.m_sCallbackCancel = "F_play_music_stop";
  MGAnim* pAnim = BuildAnim<MGAnim>(AnimDesc, Animation::MUSIC | eFacing, "attack_spirit");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  HX2D_CALL(SetIntentions( {pAnim} ));
  TriggerTutorial("TUTO_spirit_drop");
  m_bAttackingSpirit = true;
  return 0;
}

ErrorCodeID MGCharacterBrain::WaitAtJob() {
  MGCharacter* pCharacter = GetCharacter();
  if (!m_pCurrentQuest || !pCharacter) return 0;
  MGQuestElement* pQuest = m_pCurrentQuest;
  const bool bBanquet = pQuest->IsBanquetExceptDance();

  // The banquet's cooks, brewers and musicians wait together.
  MGQuestElement* vElements[3] = {pQuest, nullptr, nullptr};
  int iElements = 1;
  int iCount = pQuest->GetNumberOfUsers() + pQuest->GetStandbyCount();
  if (bBanquet) {
    iElements = 0;
    iCount = 0;
    for (const str* pName : kBanquetWorkNames) {
      MGQuestElement* pElement =
          dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, *pName));
      HX2D_CHECK(pElement != NULL, ERROR_WRONG_TYPE);
      vElements[iElements++] = pElement;
      iCount += MGQuestElement::GetNumberOfUsersUsingQuestElement(*pName);
    }
  }

  MGAction* pCurrent = GetCurrentIntention();
  if (pCurrent && dynamic_cast<MGMove*>(pCurrent)) return 0;
  const MGAnim* pCurrentAnim = dynamic_cast<const MGAnim*>(pCurrent);
  if (pCurrentAnim) {
    if (iCount > 1) {
      if (!pCharacter->IsTalking() && DrawFloat() < 0.25f) pCharacter->StartTalking();
      if ((pCurrentAnim->GetAnimation() & Animation::TALK) != 0) return 0;
    } else if ((pCurrentAnim->GetAnimation() & Animation::INSPECT) != 0) {
      return 0;
    }
  }

  const TVec2 vPosition = pCharacter->GetPosition();
  const TVec2 vObject = pQuest->GetSource() ? pQuest->GetSource()->GetPosition() : pQuest->GetPosition();
  Animation::AnimationID eAnim = Animation::INSPECT | FacingToward(vPosition, vObject);
  if (iCount >= 2) {
    // The fellow workers already in place, one of whom it talks to.
    std::vector<const MGCharacter*> vCandidates;
    for (int i = 0; i < iElements; ++i)
      for (const MGCharacter* pUser : vElements[i]->GetUsers()) {
        if (pUser == pCharacter || !pUser->GetBrain()) continue;
        const MGAction* pTheirs = pUser->GetBrain()->GetCurrentIntention();
        if (!pTheirs || !dynamic_cast<const MGMove*>(pTheirs)) vCandidates.push_back(pUser);
      }
    if (!vCandidates.empty()) {
      eAnim = Animation::TALK | FacingToward(vPosition, vCandidates[DrawIndex(vCandidates.size())]->GetPosition());
    } else if (pCurrentAnim && (pCurrentAnim->GetAnimation() & ~Animation::AnimationID(0x7F)) == Animation::INSPECT) {
      return 0;
    }
  }

  MGAnimDesc AnimDesc;
  if ((eAnim & Animation::INSPECT) != 0) {
    AnimDesc.m_sCallbackInProgress = "PlayInspectFX";
    AnimDesc.m_sCallbackDone = "KillInspectFX";
    AnimDesc.m_sCallbackCancel = "KillInspectFX";
  }
  MGAnim* pAnim = BuildAnim<MGAnim>(AnimDesc, eAnim, "");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  if (HX2D_REPORT(DiscardIntentions()) != 0) {
    std::list<MGAction*> lRefused(1, pAnim);
    ReleaseIntentions(lRefused);
    return 1;
  }
  pAnim->SetOwner(m_pOwner);
  m_lIntentions.push_back(pAnim);
  HX2D_CALL(pAnim->SetInProgress());
  return 0;
}

bool MGCharacterBrain::GetActionsToSimulate(std::list<MGAction*>& lActions, float& fTimeFactor) {
  lActions.clear();
  if (m_pCurrentQuest) {
    lActions = m_lIntentions;
    if (IsRecoltingElement(m_pCurrentQuest))
      fTimeFactor = LuaNumberToFloat(GlobalNumber("G_recolting_quest_TtT_decrease_factor"));
    return false;
  }
  if (m_pQuestToLoad) {
    if (IsRecoltingElement(m_pQuestToLoad))
      fTimeFactor = LuaNumberToFloat(GlobalNumber("G_recolting_quest_TtT_decrease_factor"));
    lActions = m_pQuestToLoad->CopyActions();
    for (MGAction* pAction : lActions) pAction->SetOwner(m_pOwner);
    return true;
  }
  return false;
}
