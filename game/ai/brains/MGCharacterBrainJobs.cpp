// A villager's jobs: taking one up and leaving it, the end of each cycle and what follows it, and the standby at a
// job short of hands.
#include "game/ai/brains/MGCharacterBrain.h"

#include <list>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrainCommon.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSoundBook.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGSource.h"

using namespace character_brain;

namespace {

// The tutorial steps a job teaches: the food gathering, or the banquet's cooking, brewing and music.
void TriggerJobTutorial(const MGQuestElement* pElement) {
  if (IsGatheringElement(pElement)) TriggerTutorial("TUTO_collect_fruits");
  else if (pElement->IsBanquetExceptDance()) TriggerTutorial("TUTO_banquet");
}

// The three banquet elements whose workers keep each other company while they wait.
const str* const kBanquetWorkNames[] = {&MGQuestElement::m_sBanquetCook, &MGQuestElement::m_sBanquetBrew,
                                        &MGQuestElement::m_sBanquetPlay};

// The work beginning frees the drop places of the job's object for those about to walk to where they work; a worker
// who stays where she stands (let go there, or waiting there for a hand) keeps hers counted, or the next villager let
// go on the object, or sent to work from it, would be put on her while another place is free. A villager walking
// somewhere holds no drop place.
void KeepDropPlaceOf(MGSource* pSource, MGCharacter* pUser) {
  const MGCharacterBrain* pBrain = pUser->GetBrain();
  const MGAction* pCurrent = pBrain ? pBrain->GetCurrentIntention() : nullptr;
  if (pCurrent && pCurrent->GetType() == ActionType::MOVE) return;
  pSource->UseDropPosition(pUser->GetPosition());
}

} // namespace

ErrorCodeID MGCharacterBrain::UnloadQuestElement(bool bCancel) {
  if (m_pCurrentQuestElement) HX2D_CALL(ResetIntentions( bCancel ));
  return 0;
}

ErrorCodeID MGCharacterBrain::TakeJob(MGQuestElement* pQuestElement, bool bCancel, bool& bTaken) {
  bTaken = false;
  HX2D_CHECK(pQuestElement != NULL, ERROR_NULL_POINTER);
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  // Leaving a job waited at frees the drop position the villager stood on.
  HX2D_CALL(UnloadQuestElement( bCancel ));
  // The old job's cancel callbacks may have given the villager another job: the script's choice stands.
  if (m_pCurrentQuestElement) return 0;
  // Without a job to leave, a pending conversation and the idle wait are still running: both end here, or
  // the partner would stay waiting for this villager and the wait would later wipe the job.
  m_pWaitTimer->Reset();
  HX2D_CALL(ReleasePartner());
  m_bStandby = false;
  // What the villager was doing without a job (a walk, a talk) ends here: the job's actions take the queue.
  if (!m_lIntentions.empty()) HX2D_CALL(DiscardIntentions());
  if (m_pCurrentQuestElement) return 0;
  // The job is the villager's only once the element has taken it as a user.
  HX2D_CALL(pQuestElement->RegisterUser( pCharacter ));
  m_pCurrentQuestElement = pQuestElement;
  const bool bCanWork = m_pCurrentQuestElement->CanWork();
  // The work condition is a script, which may have moved the villager to another job or none.
  if (m_pCurrentQuestElement != pQuestElement) return 0;
  bTaken = true;
  if (!bCanWork) {
    m_bStandby = true;
    return 0;
  }
  if (MGSource* pSource = m_pCurrentQuestElement->GetSource()) {
    pSource->ResetDropPositions();
    // This villager's own place is known once she knows whether she walks (KeepOwnDropPlace).
    for (MGCharacter* pUser : m_pCurrentQuestElement->GetUsers())
      if (pUser != pCharacter) KeepDropPlaceOf(pSource, pUser);
  }
  m_lIntentions = m_pCurrentQuestElement->CopyActions(&m_SpareNodes);
  return 0;
}

ErrorCodeID MGCharacterBrain::LoadQuestElement(MGQuestElement* pQuestElement, bool bCancel, bool bOnLoop) {
  bool bTaken = false;
  HX2D_CALL(TakeJob( pQuestElement, bCancel, bTaken ));
  if (!bTaken) return 0;
  if (!m_bStandby) {
    HX2D_CALL(InitializeIntentions( bOnLoop || !m_pCurrentQuestElement->HasToStayWhereDropped() ));
    KeepOwnDropPlace();
  }
  TriggerJobTutorial(pQuestElement);
  return 0;
}

ErrorCodeID MGCharacterBrain::LoadQuestElementOnDrop(MGQuestElement* pQuestElement, bool bOnLoop) {
  TriggerTutorial("TUTO_drop_villager");
  bool bTaken = false;
  HX2D_CALL(TakeJob( pQuestElement, false, bTaken ));
  if (!bTaken) return 0;
  if (!m_bStandby) {
    HX2D_CALL(GetCharacter()->StartEmoticon( MGEmoticon::Choose( m_pCurrentQuestElement->GetStartEmoticon(), -1 ), true, "" ));
    MGAnim* pSuccess = CreateAnim(Animation::WAIT_SUCCESS, false, 0.f);
    HX2D_CHECK(pSuccess != NULL, ERROR_REPORTED);
    QueueIntention(m_lIntentions.begin(), pSuccess);
    const unsigned uGeneration = m_uQueueGeneration;
    HX2D_CALL(InitializeIntentions( bOnLoop || !m_pCurrentQuestElement->HasToStayWhereDropped() ));
    if (uGeneration != m_uQueueGeneration || !m_pCurrentQuestElement) return 0;
    KeepOwnDropPlace();
    HX2D_CALL(MGSoundBook::Get().PlayFX( Layer::CHARACTERS, "fx/victoire.lua", GetOwner()->GetName(), 0, 0 ));
  }
  if (pQuestElement->IsTraining()) TriggerTutorial("TUTO_training_zone");
  TriggerJobTutorial(pQuestElement);
  return 0;
}

void MGCharacterBrain::KeepOwnDropPlace() {
  MGCharacter* pCharacter = GetCharacter();
  // A script run on the way may have taken the job away or put it on hold.
  if (!pCharacter || !m_pCurrentQuestElement || m_bStandby || !m_pCurrentQuestElement->GetSource()) return;
  KeepDropPlaceOf(m_pCurrentQuestElement->GetSource(), pCharacter);
}

void MGCharacterBrain::DropQuestElementToLoad() {
  if (!m_pQuestElementToLoad) return;
  m_pQuestElementToLoad->DecreaseStandbyCount();
  m_pQuestElementToLoad = nullptr;
}

void MGCharacterBrain::KeepJobForLater() {
  if (!m_pCurrentQuestElement || IsGatheringElement(m_pCurrentQuestElement)) return;
  DropQuestElementToLoad();
  m_pQuestElementToLoad = m_pCurrentQuestElement;
  m_pQuestElementToLoad->IncreaseStandbyCount();
}

ErrorCodeID MGCharacterBrain::ReturnToQuestElementToLoad() {
  MGCharacter* pCharacter = GetCharacter();
  MGQuestElement* pQuestElement = m_pQuestElementToLoad;
  DropQuestElementToLoad();
  if (!pQuestElement || !pCharacter) return 0;
  str sEmoticon;
  if (pQuestElement->MustContinue() && pQuestElement->CanStart(pCharacter, sEmoticon)) {
    HX2D_CALL(LoadQuestElement( pQuestElement, false, true ));
    if (pQuestElement->GetParent()) HX2D_CALL(pQuestElement->GetParent()->NewStart( pCharacter ));
    HX2D_CALL(pQuestElement->NewStart());
  } else if (!sEmoticon.empty()) {
    HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( sEmoticon, -1 ), true, "" ));
  }
  return 0;
}

// ---- Cycles -------------------------------------------------------------------------------------------------------

MGCharacterBrain::CycleEnd MGCharacterBrain::ChooseCycleEnd(const CycleState& s) {
  if (s.bStandby) return CycleEnd::NOTHING;
  if (s.bHasJob) {
    if (!s.bMustContinue) return CycleEnd::COMPLETE_JOB;
    if (s.bTrainingMastered) return CycleEnd::JOB_MASTERED;
    if (s.bCanThink && s.bAutoGather && s.bInterruptible) return CycleEnd::LEAVE_TO_GATHER;
    if (s.bCanThink && s.bHungry && s.bInterruptible) return CycleEnd::LEAVE_TO_EAT;
    return CycleEnd::NEXT_CYCLE;
  }
  if (s.bHasQuestElementToLoad) {
    if (s.bAutoGather) return s.bCanThink ? CycleEnd::GATHER_AGAIN : CycleEnd::NOTHING;
    if (s.bHungry) return s.bCanThink ? CycleEnd::EAT_FIRST : CycleEnd::NOTHING;
    return CycleEnd::BACK_TO_JOB;
  }
  return s.bAteLast ? CycleEnd::WANDER : CycleEnd::NOTHING;
}

ErrorCodeID MGCharacterBrain::EndCycle(bool bAteLast) {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  MGQuestElement* pQuestElement = m_pCurrentQuestElement;
  CycleState state;
  state.bHasJob = pQuestElement != nullptr;
  state.bStandby = m_bStandby;
  // The element's end condition may run Lua: it is asked only when the answer counts.
  state.bMustContinue = pQuestElement && !m_bStandby && pQuestElement->MustContinue();
  if (state.bMustContinue) {
    const std::list<MGAction*>& lTemplate = pQuestElement->GetActions();
    const int eTrained = lTemplate.empty() ? 0 : lTemplate.front()->GetXpImproved();
    state.bTrainingMastered = pQuestElement->IsTraining() && !IsGatheringElement(pQuestElement) && eTrained != 0 &&
                              pCharacter->IsCompetenceMastered(eTrained);
    state.bInterruptible = pQuestElement->IsInterruptible();
  }
  state.bCanThink = CanThink();
  state.bAutoGather = m_bAutoGather;
  state.bHungry = IsHungry(true);
  state.bHasQuestElementToLoad = m_pQuestElementToLoad != nullptr;
  state.bAteLast = bAteLast;

  switch (ChooseCycleEnd(state)) {
    case CycleEnd::COMPLETE_JOB:
      HX2D_CALL(pQuestElement->Complete());
      break;
    case CycleEnd::JOB_MASTERED:
      HX2D_CALL(ResetIntentions( true ));
      HX2D_CALL(pCharacter->SetAnim( Animation::WAIT_SUCCESS, true ));
      HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( "emoticon_end", -1 ), true, "" ));
      HX2D_CALL(MGSoundBook::Get().PlayFX( Layer::CHARACTERS, "fx/victoire.lua", pCharacter->GetName(), 0, 0 ));
      break;
    case CycleEnd::LEAVE_TO_GATHER:
      KeepJobForLater();
      HX2D_CALL(UnloadQuestElement( true ));
      // Leaving the job starts the delay before the next pick; the gathering this pick asked for still happens.
      m_bAutoGather = true;
      HX2D_CALL(AutoGather());
      break;
    case CycleEnd::LEAVE_TO_EAT:
      KeepJobForLater();
      HX2D_CALL(UnloadQuestElement( true ));
      HX2D_CALL(GoEat());
      break;
    case CycleEnd::NEXT_CYCLE:
      HX2D_CALL(LoadQuestElement( pQuestElement, false, true ));
      break;
    case CycleEnd::GATHER_AGAIN:
      HX2D_CALL(AutoGather());
      break;
    case CycleEnd::EAT_FIRST:
      HX2D_CALL(DiscardIntentions());
      HX2D_CALL(GoEat());
      break;
    case CycleEnd::BACK_TO_JOB:
      HX2D_CALL(ReturnToQuestElementToLoad());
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

// ---- Standby ------------------------------------------------------------------------------------------------------

ErrorCodeID MGCharacterBrain::UpdateStandby(float fDt) {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(WaitAtJob());
  if (!m_bStandby || !m_pCurrentQuestElement) return 0;
  if (m_pCurrentQuestElement->CanWork()) {
    m_bStandby = false;
    HX2D_CALL(LoadQuestElementOnDrop( m_pCurrentQuestElement, false ));
    return 0;
  }
  if (m_pStandbyTimer) {
    HX2D_CALL(m_pStandbyTimer->Update( fDt ));
    if (!m_pStandbyTimer->HasEnded()) return 0;
  }
  HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( "emoticone_not_enough_characters", -1 ), true, "" ));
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
  if (!m_bStandby || !m_pCurrentQuestElement || !m_lIntentions.empty() || !m_pOwner) return 0;
  const TVec2 vPosition = m_pOwner->GetPosition();
  TVec2 vTarget = vPosition;
  MGSource* pSource = m_pCurrentQuestElement->GetSource();
  str sLocation;
  if (pSource) {
    // The position walked to is taken now, as the one stood on is: leaving the job gives it back.
    if (!pSource->UseDropPosition(vPosition)) {
      vTarget = pSource->GetPosition();
      pSource->GetDropPosition(vTarget, m_pOwner);
      // Without drop places the source's own point is taken, which may stand on its footprint, off the paths: the
      // villager waits on the walkable ground nearest to it.
      if (const MGGraph* pGraph = MGGraph::GetInstance(); pGraph && !pGraph->IsPositionInThePath(vTarget))
        vTarget = pGraph->GetClosestPositionInThePath(vTarget);
    }
    sLocation = pSource->GetLabelKey();
  }
  if (SamePoint(vTarget, vPosition)) return 0;
  MGMove* pMove = CreateMove(true, sLocation, vTarget);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pMove);
  pMove->SetOwner(m_pOwner);
  HX2D_CALL(pMove->SetInProgress());
  return 0;
}

ErrorCodeID MGCharacterBrain::WaitAtJob() {
  MGCharacter* pCharacter = GetCharacter();
  if (!m_pCurrentQuestElement || !pCharacter) return 0;
  MGQuestElement* pQuestElement = m_pCurrentQuestElement;
  const bool bBanquet = pQuestElement->IsBanquetExceptDance();

  // The banquet's cooks, brewers and musicians wait together.
  MGQuestElement* vElements[3] = {pQuestElement, nullptr, nullptr};
  int iElements = 1;
  int iCount = pQuestElement->GetNumberOfUsers() + pQuestElement->GetStandbyCount();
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
  const TVec2 vObject =
      pQuestElement->GetSource() ? pQuestElement->GetSource()->GetPosition() : pQuestElement->GetPosition();
  Animation::AnimationID eAnim = Animation::INSPECT | Animation::FacingToward(vPosition, vObject);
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
      const TVec2 vPartner = vCandidates[DrawIndex(vCandidates.size())]->GetPosition();
      eAnim = Animation::TALK | Animation::FacingToward(vPosition, vPartner);
    } else if (pCurrentAnim && (pCurrentAnim->GetAnimation() & ~Animation::AnimationID(0x7F)) == Animation::INSPECT) {
      return 0;
    }
  }

  MGAnimDesc AnimDesc;
  if ((eAnim & Animation::INSPECT) != 0) {
    AnimDesc.m_sCallbackInProgress = "PlayInspectFX";
    // A saved game resumes the look with its glints, which nothing else brings back.
    AnimDesc.m_sCallbackRetrieveInProgressStatus = "PlayInspectFX";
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
  QueueIntention(m_lIntentions.end(), pAnim);
  HX2D_CALL(pAnim->SetInProgress());
  return 0;
}
