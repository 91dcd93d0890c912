#include "game/ai/actions/MGMove.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/world/MGCharacter.h"

namespace {

const HX2DField<MGMoveData> kMoveFields[] = {
    {"destinationX", &MGMoveData::m_vDestination, HX2DAxis::X},
    {"destinationY", &MGMoveData::m_vDestination, HX2DAxis::Y},
    {"location", &MGMoveData::m_sLocation, ""},
};

// The village is still loading (its save, the time away, the new-game script): the level lays again the ground its
// game had opened (the deck of a bridge mended in it) only at the first frame.
bool IsVillageLoading() {
  const MGIGame* pGame = MGIGame::Get();
  return pGame && pGame->GetGameState() == GameState::LOADING;
}

} // namespace

ErrorCodeID MGMove::LoadWalk(TLuaTable* pTable, MGActionDesc* pDesc, MGMoveData* pData, const TVec2& vDestination,
                             ClassID classID) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( classID ), HX2DObjectManager::GetAvailableID( classID ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  pData->m_vDestination = vDestination;
  HX2DLoadFields(pTable, *pData, kMoveFields);
  return 0;
}

ErrorCodeID MGMove::LoadFromLua(TLuaTable* pTable, MGMoveDesc* pDesc, const TVec2& vDestination) {
  return LoadWalk(pTable, pDesc, pDesc, vDestination, Class::MG_MOVE);
}

ErrorCodeID MGMove::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGMoveDesc, pMoveDesc, pDesc);
  static_cast<MGMoveData&>(*this) = *pMoveDesc;
  const ClassID uExpected = GetType() == ActionType::FLEE    ? Class::MG_FLEE
                            : GetType() == ActionType::FIGHT ? Class::MG_FIGHT
                                                             : Class::MG_MOVE;
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == uExpected, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGMove::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGMoveDesc, pMoveDesc, pDesc);
  static_cast<MGMoveData&>(*pMoveDesc) = *this;
  return 0;
}

ErrorCodeID MGMove::SaveWalk(HX2DFile* pFile, MGAction* pAction, const char* sBlockName, const MGMoveData& data,
                             bool bKeepWhenDone, const char* sOwnKey, const str& sOwnValue) {
  str& sOpening = HX2DSaveLineBuffer();
  sOpening.assign(sBlockName).append("\n{\n", 3);
  if (HX2DWriteSaveLine(pFile, sOpening) != 0) return 1;
  HX2D_CALL(pAction->MGAction::Save( pFile ));
  if (HX2DSaveFields(pFile, data, kMoveFields, {"destinationX", "destinationY"}) != 0) return 1;
  if (!bKeepWhenDone && HX2DSaveFields(pFile, data, kMoveFields, {"location"}) != 0) return 1;
  if (sOwnKey && HX2DWriteSaveLine(pFile, sOwnKey, sOwnValue) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

ErrorCodeID MGMove::Save(HX2DFile* pFile) { return SaveWalk(pFile, this, GetBlockName(), *this, m_bKeepWhenDone); }

ErrorCodeID MGMove::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  // Begun before that ground is back (a job the time away hands a villager across the mended bridge), a walk plans
  // at its first step, as one the save resumes: planned now, it would find no way over the river.
  if (IsVillageLoading()) return 0;
  return PlanPath();
}

ErrorCodeID MGMove::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  // A walk read back from a save resumes before the level has laid again the ground its saved game had opened (the
  // deck of a bridge mended in it, laid once the whole save has run): it plans at its first step, on that ground.
  m_bPathToPlan = GetState() == ActionState::IN_PROGRESS;
  return 0;
}

MGMove::~MGMove() {
  if (const MGGraph* pGraph = MGGraph::GetInstance()) pGraph->GiveBackWaypoints(m_lWaypoints);
}

ErrorCodeID MGMove::PlanPath() {
  m_bPathToPlan = false;
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  const MGGraph* pGraph = MGGraph::GetInstance();
  HX2D_CHECK(pGraph != NULL, ERROR_NULL_POINTER);
  std::list<TVec2> lWaypoints;
  HX2D_CHECK(pGraph->IsAtteignable( pOwner->GetPosition(), m_vDestination, lWaypoints ), ERROR_UNREACHABLE);
  m_lWaypoints.swap(lWaypoints);
  // The path walked before, for the next lookups.
  pGraph->GiveBackWaypoints(lWaypoints);
  return 0;
}

bool MGMove::PlanFirstStep() {
  if (!m_bPathToPlan) return true;
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  const MGGraph* pGraph = MGGraph::GetInstance();
  // Without an owner or a graph the step's own planning reports what is missing.
  if (!pOwner || !pGraph) return true;
  std::list<TVec2> lWaypoints;
  if (!pGraph->IsAtteignable(pOwner->GetPosition(), m_vDestination, lWaypoints)) return false;
  m_bPathToPlan = false;
  m_lWaypoints.swap(lWaypoints);
  return true;
}

bool MGMove::IsFinished() {
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return false;
  const TVec2& vPosition = pOwner->GetPosition();
  return vPosition.x == m_vDestination.x && vPosition.y == m_vDestination.y;
}

void MGMove::GetNextPosition(TVec2& vOut) {
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return;
  if (m_bPathToPlan) HX2D_REPORT(PlanPath());
  vOut = m_lWaypoints.empty() ? pOwner->GetPosition() : GetNextWaypoint(m_lWaypoints, pOwner->GetPosition());
}

str MGMove::GetWalkLabel(MGAction* pAction, const str& sLabel, const str& sLocation) {
  if (sLabel.empty()) {
    if (sLocation.empty()) return MGLabels::Get("moving", "");
    return MGLabels::Get("moving_to", "") + " " + MGLabels::GetInSentence(sLocation);
  }
  const str sText = pAction->MGAction::GetLabel();
  if (!sLocation.empty()) return sText + " " + MGLabels::GetInSentence(sLocation);
  // Walking over to someone to talk: the HUD names the one walked to.
  const MGCharacter* pChar = dynamic_cast<const MGCharacter*>(pAction->GetOwner());
  const MGCharacterBrain* pBrain = pChar ? pChar->GetBrain() : nullptr;
  const MGCharacterBrain* pPartner = pBrain ? pBrain->GetPartnerBrain() : nullptr;
  if (pPartner && pPartner->GetOwner()) return sText + " " + MGLabels::GetInSentence(pPartner->GetOwner()->GetName());
  return sText;
}

str MGMove::GetLabel() { return GetWalkLabel(this, m_sLabel, m_sLocation); }

void MGMove::StepOwner(MGAnimatedObject* pWalker, MGAction* pAction, float fDt, bool bSnap) {
  if (!pWalker || !pAction) return;
  const TVec2 vPosition = pWalker->GetPosition();
  TVec2 vNext = vPosition;
  pAction->GetNextPosition(vNext);
  TVec2 vDirection = vNext - vPosition;
  vDirection.Normalize();
  float fDistance = pWalker->GetSpeed() * fDt * 0.001f;
  // A speed or a frame time that is not a number moves nobody: the walker would land at the map's origin.
  if (!std::isfinite(fDistance)) fDistance = 0.f;
  const TVec2 vStep = vDirection * fDistance;
  if ((vNext - vPosition).LengthSquared() <= vStep.LengthSquared()) {
    // Within a step: exactly on the point, which is what ends a walk.
    pWalker->SetDirection(TVec2(0.f, 0.f));
    pWalker->SetPosition(vNext, true);
    return;
  }
  pWalker->SetDirection(vDirection);
  const MGGraph* pGraph = bSnap ? MGGraph::GetInstance() : nullptr;
  const TVec2 vStepped = vPosition + vStep;
  pWalker->SetPosition(pGraph ? pGraph->GetClosestPositionInThePath(vStepped) : vStepped, true);
}

MGMove* CreateMove(bool bIsLocation, const str& sName, const TVec2& vDestination) {
  MGMove* pMoveAction = new MGMove();
  MGMoveDesc MoveDesc;
  MoveDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_MOVE);
  MoveDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_MOVE);
  MoveDesc.m_vDestination = vDestination;
  if (bIsLocation) MoveDesc.m_sLocation = sName;
  else MoveDesc.m_sLabel = sName;
  if (HX2D_REPORT(pMoveAction->Create( &MoveDesc )) != 0) {
    delete pMoveAction;
    return nullptr;
  }
  pMoveAction->SetKeepWhenDone(false);
  return pMoveAction;
}
