#include "game/ai/brains/MGLabradorBrain.h"

#include <list>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGScriptNumbers.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"

namespace {

const HX2DField<MGLabradorBrainData> kLabradorBrainFields[] = {
    {"collection_object", &MGLabradorBrainData::m_sCollectionObject, ""},
    {"going_quest", &MGLabradorBrainData::m_sGoingQuest, ""},
};

float RandFloat() { return g_pRandom ? g_pRandom->RandFloat() : 0.f; }
int RandRange(int iLow, int iHigh) { return g_pRandom ? g_pRandom->RandRange(iLow, iHigh) : iLow; }

TVec2 OnWalkableArea(const TVec2& vPoint) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  return pGraph ? pGraph->GetClosestPositionInThePath(vPoint) : vPoint;
}

// The dog's animations: made here, kept in the queue when done until the next choice replaces the queue.
MGAnim* MakeAnim(Animation::AnimationID eAnim, float fTime, const char* sOnStart, const char* sOnEnd) {
  MGAnimDesc AnimDesc;
  AnimDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ANIM);
  AnimDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ANIM);
  AnimDesc.m_eAnim = static_cast<int64_t>(eAnim);
  AnimDesc.m_bUseTimer = fTime > 0.f;
  if (AnimDesc.m_bUseTimer) {
    AnimDesc.m_AnimTimer = new HX2DTimerDesc();
    HX2DTimer::NameDesc(AnimDesc.m_AnimTimer);
    AnimDesc.m_AnimTimer->m_fLength = fTime;
    AnimDesc.m_AnimTimer->m_fTimeLeft = fTime;
  }
  AnimDesc.m_sCallbackInProgress = sOnStart;
  AnimDesc.m_sCallbackDone = sOnEnd;
  AnimDesc.m_sCallbackCancel = sOnEnd;
  MGAnim* pAnim = new MGAnim();
  if (HX2D_REPORT(pAnim->Create( &AnimDesc )) != 0) {
    // An action that never reached the registry is nobody's.
    if (HX2DObjectManager::GetObjectByID(pAnim->GetID()) == pAnim) HX2DObjectManager::UnRegisterObject(pAnim->GetID());
    else delete pAnim;
    return nullptr;
  }
  return pAnim;
}

void ReleaseActions(std::list<MGAction*>& lActions) {
  for (MGAction* pAction : lActions) HX2DObjectManager::UnRegisterObject(pAction->GetID());
  lActions.clear();
}

} // namespace

MGLabradorBrain::MGLabradorBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGLabradorBrain::LoadFromLua(TLuaTable* pTable, MGLabradorBrainDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, static_cast<MGLabradorBrainData&>(*pDesc), kLabradorBrainFields);
  pDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  return 0;
}

ErrorCodeID MGLabradorBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  HX2D_OWN_DESC(const MGLabradorBrainDesc, pDogDesc, pDesc);
  // A saved game may build the dog before what it heads for: what is not there yet is found once the level is.
  // Built in play, the dog finds it at once or warns that it is not there.
  m_Named = *pDogDesc;
  FindNamedTargets(MGIGame::Get() && MGIGame::Get()->IsLevelLoaded());
  return 0;
}

ErrorCodeID MGLabradorBrain::PostCreate() {
  FindNamedTargets(true);
  return 0;
}

void MGLabradorBrain::FindNamedTargets(bool bLast) {
  // Looked up without a report of the registry's own: one not there yet is no error before the level is complete.
  // A name found, or given up on at the last look, is forgotten; the object found becomes the dog's target.
  auto find = [bLast](ClassID classID, str& sName, const char* sWhat) -> HX2DObject* {
    if (sName.empty()) return nullptr;
    HX2DObject* pObject = HX2DObjectManager::FindObject(classID, sName);
    if (!pObject && !bLast) return nullptr;
    if (!pObject) HX2D_WARNING(("The dog heads for no " + str(sWhat) + " named " + sName).c_str());
    sName.clear();
    return pObject;
  };
  auto* pObject = dynamic_cast<MGCollectionObject*>(
      find(Class::MG_COLLECTION_OBJECT, m_Named.m_sCollectionObject, "collectible"));
  if (pObject) SetCollectionObject(pObject);
  auto* pElement =
      dynamic_cast<MGQuestElement*>(find(Class::MG_QUEST_ELEMENT, m_Named.m_sGoingQuest, "quest element"));
  if (pElement) SetQuestElement(pElement);
}

void MGLabradorBrain::SetCollectionObject(MGCollectionObject* pObject) {
  m_pCollectionObject = pObject;
  m_CollectionObjectID = pObject ? pObject->GetID() : INVALID_OBJECT_ID;
}

void MGLabradorBrain::SetQuestElement(MGQuestElement* pElement) {
  m_pQuestElement = pElement;
  m_QuestElementID = pElement ? pElement->GetID() : INVALID_OBJECT_ID;
}

MGQuestElement* MGLabradorBrain::GetQuestElement() const {
  if (!m_pQuestElement) return nullptr;
  if (HX2DObjectManager::GetObjectByID(m_QuestElementID) != static_cast<const HX2DObject*>(m_pQuestElement))
    return nullptr;
  return m_pQuestElement;
}

bool MGLabradorBrain::IsQuestElementTaken() const {
  const MGQuestElement* pElement = GetQuestElement();
  return pElement && pElement->GetNumberOfUsers() + pElement->GetStandbyCount() != 0;
}

bool MGLabradorBrain::ChooseQuestElement(TVec2& vTarget) {
  // Kept from one choice to the next, their room reused: the dogs choose again and again.
  static std::vector<HX2DObject*> s_vObjects;
  static std::vector<MGQuestElement*> s_vCandidates;
  static std::vector<float> s_vWeights;
  HX2DObjectManager::GetObjectList(Class::MG_QUEST_ELEMENT, s_vObjects);
  s_vCandidates.clear();
  s_vWeights.clear();
  for (HX2DObject* pObject : s_vObjects) {
    auto* pElement = dynamic_cast<MGQuestElement*>(pObject);
    if (!pElement || !pElement->GetParent() || !pElement->GetSource()) continue;
    if (!pElement->GetParent()->AreRequirementsMet() || pElement->IsCompleted()) continue;
    if (!pElement->IsIncludedInLabradorIntentions()) continue;
    if (pElement->GetNumberOfUsers() + pElement->GetStandbyCount() != 0) continue;
    if (!pElement->AreRequirementsMet()) continue;
    s_vCandidates.push_back(pElement);
    s_vWeights.push_back(MGScriptNumbers::Get(pElement->HasBegun() ? "labrador_intention_weight_quest_begun"
                                                                  : "labrador_intention_weight_quest_not_begun"));
  }
  if (s_vCandidates.empty()) return false;
  const int iChosen = PickWeighted(s_vWeights, RandFloat());
  MGQuestElement* pChosen = s_vCandidates[iChosen];
  SetQuestElement(pChosen);
  vTarget = OnWalkableArea(pChosen->GetSource()->GetPosition());
  return true;
}

MGCollectionObject* MGLabradorBrain::GetCollectionObject() const {
  if (!m_pCollectionObject) return nullptr;
  if (HX2DObjectManager::GetObjectByID(m_CollectionObjectID) != static_cast<const HX2DObject*>(m_pCollectionObject))
    return nullptr;
  return m_pCollectionObject;
}

ErrorCodeID MGLabradorBrain::ForgetCollectionObject() {
  SetCollectionObject(nullptr);
  HX2D_CALL(ResetIntentions( true ));
  return 0;
}

void MGLabradorBrain::LetGoOfTargets() {
  if (MGCollectionObject* pObject = GetCollectionObject()) pObject->SetLabradorized(false);
  SetCollectionObject(nullptr);
  SetQuestElement(nullptr);
}

int MGLabradorBrain::PickWeighted(const std::vector<float>& vWeights, float fDraw) {
  if (vWeights.empty()) return -1;
  float fSum = 0.f;
  for (float fWeight : vWeights) fSum += fWeight;
  float fLeft = fDraw * fSum;
  for (size_t i = 0; i < vWeights.size(); ++i) {
    fLeft -= vWeights[i];
    if (fLeft <= 0.f) return static_cast<int>(i);
  }
  // Rounding may leave a crumb after the last weight: the last candidate takes it.
  return static_cast<int>(vWeights.size()) - 1;
}

TVec2 MGLabradorBrain::ChooseTarget(const MGCollectionObject* pPrevious) {
  // As ChooseQuestElement's lists.
  static std::vector<HX2DObject*> s_vObjects;
  static std::vector<MGCollectionObject*> s_vCollectibles;
  HX2DObjectManager::GetObjectList(Class::MG_COLLECTION_OBJECT, s_vObjects);
  s_vCollectibles.clear();
  for (HX2DObject* pObject : s_vObjects) {
    auto* pCollectible = dynamic_cast<MGCollectionObject*>(pObject);
    if (!pCollectible || pCollectible == pPrevious) continue;
    if (pCollectible->IsVisible() && !pCollectible->IsTaken() && pCollectible->GetTimesTaken() <= 1)
      s_vCollectibles.push_back(pCollectible);
  }
  if (!s_vCollectibles.empty()) {
    MGCollectionObject* pChosen = s_vCollectibles[RandRange(0, static_cast<int>(s_vCollectibles.size()) - 1)];
    SetCollectionObject(pChosen);
    pChosen->SetLabradorized(true);
    return OnWalkableArea(pChosen->GetPosition());
  }
  TVec2 vElementTarget;
  if (ChooseQuestElement(vElementTarget)) return vElementTarget;
  // y first, then x. The wander's range is wider than most maps: a point the dog cannot reach is drawn again (a
  // walk to it would be refused as an error that stops the game).
  TVec2 vWander;
  for (int iTry = 0; iTry < kWanderTries; ++iTry) {
    const int iY = RandRange(kWanderMinY, kWanderMaxY);
    const int iX = RandRange(kWanderMinX, kWanderMaxX);
    vWander = OnWalkableArea(TVec2(static_cast<float>(iX), static_cast<float>(iY)));
    if (CanReach(vWander)) break;
  }
  return vWander;
}

bool MGLabradorBrain::CanReach(const TVec2& vTarget) const {
  const MGGraph* pGraph = MGGraph::GetInstance();
  if (!m_pOwner || !pGraph) return false;
  std::list<TVec2> lWaypoints;
  const bool bReached = pGraph->IsAtteignable(m_pOwner->GetPosition(), vTarget, lWaypoints);
  pGraph->GiveBackWaypoints(lWaypoints);
  return bReached;
}

ErrorCodeID MGLabradorBrain::StartCycle(const TVec2& vTarget) {
  std::list<MGAction*> lActions;
  // Out of reach (on ground of its own, or off the map): this time the dog only waits.
  if (CanReach(vTarget)) {
    MGMove* pMove = CreateMove(true, "", vTarget);
    HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
    pMove->SetKeepWhenDone(true);
    lActions.push_back(pMove);
  }
  if (RandFloat() < kBarkChance) {
    MGAnim* pBark = MakeAnim(Animation::BARK, 0.f, "F_labrador_bark_highlight", "F_labrador_bark_stop");
    if (!pBark) {
      ReleaseActions(lActions);
      return 1;
    }
    lActions.push_back(pBark);
  }
  MGAnim* pWait = MakeAnim(Animation::WAIT_FACE, kWaitTime, "", "");
  if (!pWait) {
    ReleaseActions(lActions);
    return 1;
  }
  lActions.push_back(pWait);
  HX2D_CALL(SetIntentions( lActions ));
  return 0;
}

ErrorCodeID MGLabradorBrain::OnIntentionFinished(MGAction* pAction, bool& bGoOn) {
  bGoOn = true;
  if (pAction->GetType() != ActionType::MOVE || m_sCallbackEndMove.empty()) return 0;
  // The function may send the dog again, with a callback of its own: the name is taken before the call, and a
  // script that gave the brain other orders ends the step.
  const unsigned uGeneration = m_uQueueGeneration;
  const str sCallback = m_sCallbackEndMove;
  m_sCallbackEndMove.clear();
  TScript* pScript = GameScript();
  if (HX2D_REPORT(HX2DLuaCaller::Call( pScript, sCallback )) != 0) {
    if (m_sCallbackEndMove.empty() && uGeneration == m_uQueueGeneration) m_sCallbackEndMove = sCallback;
    return 1;
  }
  bGoOn = GetCurrentIntention() == pAction;
  return 0;
}

ErrorCodeID MGLabradorBrain::UpdateIntentions(float fDt) {
  if (MGAction* pAction = GetCurrentIntention()) {
    if (IsQuestElementTaken()) {
      SetQuestElement(nullptr);
      HX2D_CALL(ResetIntentions( true ));
      return 0;
    }
    bool bDone = false;
    if (RunIntention(pAction, fDt, bDone) != 0) return 1;
    if (bDone) HX2D_CALL(NextIntention( pAction ));
    return 0;
  }
  if (!m_bCanThink) return 0;

  MGCollectionObject* pPrevious = GetCollectionObject();
  if (pPrevious) {
    pPrevious->SetLabradorized(false);
    pPrevious->RestartWaitBeforeFadeTimer();
  }
  SetCollectionObject(nullptr);
  SetQuestElement(nullptr);
  // Its own choice from now on: a name it was given and never found is not saved as where it heads.
  m_Named.m_sCollectionObject.clear();
  m_Named.m_sGoingQuest.clear();
  HX2D_CALL(StartCycle( ChooseTarget( pPrevious ) ));
  return 0;
}

ErrorCodeID MGLabradorBrain::SetCaressed() {
  HX2D_CALL(ResetIntentions( true ));
  MGAnim* pAnim = MakeAnim(Animation::CARESSED, kCaressTime, "", "");
  HX2D_CHECK(pAnim != NULL, ERROR_REPORTED);
  std::list<MGAction*> lActions(1, pAnim);
  HX2D_CALL(SetIntentions( lActions ));
  return 0;
}

ErrorCodeID MGLabradorBrain::Save(HX2DFile* pFile) {
  HX2D_CALL(MGBrain::Save( pFile ));
  // What was named and is not found yet (a save before the level is complete) keeps its name.
  MGLabradorBrainData data = m_Named;
  if (MGCollectionObject* pObject = GetCollectionObject()) data.m_sCollectionObject = pObject->GetName();
  if (MGQuestElement* pElement = GetQuestElement()) data.m_sGoingQuest = pElement->GetName();
  if (!data.m_sCollectionObject.empty() &&
      HX2DSaveFields(pFile, data, kLabradorBrainFields, {"collection_object"}) != 0) {
    return 1;
  }
  if (!data.m_sGoingQuest.empty() && HX2DSaveFields(pFile, data, kLabradorBrainFields, {"going_quest"}) != 0) return 1;
  return 0;
}
