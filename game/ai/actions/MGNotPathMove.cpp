/*
 * Carries a walk in a straight line, with no path planning. LoadWalk, SaveWalk and GetWalkLabel of
 * MGMove do the shared work. Once the action is in progress, GetNextPosition gives the destination
 * itself, and IsFinished compares it with where the owner stands.
 */
#include "game/ai/actions/MGNotPathMove.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/world/MGAnimatedObject.h"

ErrorCodeID MGNotPathMove::LoadFromLua(TLuaTable* pTable, MGNotPathMoveDesc* pDesc, const TVec2& vDestination) {
  return MGMove::LoadWalk(pTable, pDesc, pDesc, vDestination, Class::MG_NOT_PATH_MOVE);
}

ErrorCodeID MGNotPathMove::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGNotPathMoveDesc, pMoveDesc, pDesc);
  static_cast<MGMoveData&>(*this) = *pMoveDesc;
  // Checked before RegisterAction, so a walk with an id of another class fails without being
  // registered.
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_NOT_PATH_MOVE, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGNotPathMove::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGNotPathMoveDesc, pMoveDesc, pDesc);
  static_cast<MGMoveData&>(*pMoveDesc) = *this;
  return 0;
}

ErrorCodeID MGNotPathMove::Save(HX2DFile* pFile) {
  return MGMove::SaveWalk(pFile, this, "NotPathMove", *this, m_bKeepWhenDone);
}

ErrorCodeID MGNotPathMove::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

ErrorCodeID MGNotPathMove::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  // A walk loaded while it still waits leaves m_bUnderWay false, and GetNextPosition then answers
  // the owner's own position.
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  m_bUnderWay = true;
  return 0;
}

bool MGNotPathMove::IsFinished() {
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return false;
  const TVec2& vPosition = pOwner->GetPosition();
  // Exact equality can be met because MGMove::StepOwner sets the walker on the point itself; a
  // mover that stopped merely close by would never finish.
  return vPosition.x == m_vDestination.x && vPosition.y == m_vDestination.y;
}

void MGNotPathMove::GetNextPosition(TVec2& vOut) {
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return;
  vOut = m_bUnderWay ? m_vDestination : pOwner->GetPosition();
}

str MGNotPathMove::GetLabel() { return MGMove::GetWalkLabel(this, m_sLabel, m_sLocation); }
