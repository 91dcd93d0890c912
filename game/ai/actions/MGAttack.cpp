/*
 * Drives a spirit's chase of one villager, from creation or loading to the final scare. The target
 * arrives as a pointer through CreateAttack or as a name that PostCreate looks up, so a loaded
 * attack needs PostCreate before it can chase. RetrieveInProgressStatus plans the path into
 * m_lWaypoints and GetNextPosition reads it, while Update decides when to plan again and leaves
 * the drain to the spirit's brain. A null m_pTarget is an expected state: Update does nothing and
 * IsFinished answers true.
 */
#include "game/ai/actions/MGAttack.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGZone.h"

namespace {

// LoadFromLua and Save share this table, so a key changed here changes on both sides.
const HX2DField<MGAttackData> kAttackFields[] = {
    {"squared_attack_distance", &MGAttackData::m_fSquaredAttackDistance, 0.f},
    {"followed_object", &MGAttackData::m_sFollowedObject, ""},
};

// The path is planned again at most this often (ms of attack time) while the target moves.
const float kReplanDelay = 200.f;

// A null owner fails the cast just as a non-spirit does, so both give null. The callers differ on
// it: Update raises an error, SetDone skips the scare and IsFinished ends the attack.
MGSpiritBrain* SpiritBrainOf(HX2DObject* pOwner) {
  MGSpirit* pSpirit = dynamic_cast<MGSpirit*>(pOwner);
  return pSpirit ? pSpirit->GetBrain() : nullptr;
}

} // namespace

ErrorCodeID MGAttack::LoadFromLua(TLuaTable* pTable, MGAttackDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_ATTACK ), HX2DObjectManager::GetAvailableID( Class::MG_ATTACK ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  HX2DLoadFields(pTable, *pDesc, kAttackFields);
  return 0;
}

ErrorCodeID MGAttack::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGAttackDesc, pAttackDesc, pDesc);
  // Copies only the MGAttackData part of the description; the target pointer lies outside it and
  // is copied separately.
  static_cast<MGAttackData&>(*this) = *pAttackDesc;
  m_pTarget = pAttackDesc->m_pTarget;
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_ATTACK, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGAttack::PostCreate() {
  // An attack made in play already holds its target; a loaded one finds it by name.
  if (m_pTarget) return 0;
  // The drain and the end test read the target's moral and limits: only a villager can be attacked.
  MGCharacter* pAttackedObject = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObjectByName(m_sFollowedObject));
  HX2D_CHECK(pAttackedObject, ERROR_KEY_MISSING);
  m_pTarget = pAttackedObject;
  return 0;
}

ErrorCodeID MGAttack::Update(float fDt) {
  if (!m_pTarget) return 0;
  m_fPathClock += fDt;
  const TVec2& vTarget = m_pTarget->GetPosition();
  // m_vTargetPosition is where the target stood at the last planning. The clock also runs while
  // the target rests, so its first step after a long rest replans at once. For a target that keeps
  // moving at 16 ms a frame, 12 frames give 192 and the 13th gives 208, which passes 200.
  if ((vTarget.x != m_vTargetPosition.x || vTarget.y != m_vTargetPosition.y) && m_fPathClock > kReplanDelay) {
    m_fPathClock = 0.f;
    HX2D_CALL(RetrieveInProgressStatus());
  }
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  HX2D_CHECK(pBrain != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pBrain->UpdateCharacterMoral( fDt, m_pTarget ));
  return 0;
}

ErrorCodeID MGAttack::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Attack\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  // The live target's name goes into a copy, so saving leaves the attack's own fields as they
  // were. Without a target the loaded name is written back.
  MGAttackData data = *this;
  data.m_sFollowedObject = m_pTarget ? m_pTarget->GetName() : m_sFollowedObject;
  if (HX2DSaveFields(pFile, data, kAttackFields) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

ErrorCodeID MGAttack::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  // Must follow the base call: no path is planned unless the state is already IN_PROGRESS.
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

ErrorCodeID MGAttack::SetDone() {
  // The scare follows whatever the Lua callback answered; it does nothing above the fleeing limit.
  (void)MGAction::SetDone();
  // Brain and target are read after the base call, so a target forgotten during the callback is
  // not scared.
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  if (!pBrain || !m_pTarget) return 0;
  HX2D_CALL(pBrain->SetCharacterScared( m_pTarget ));
  return 0;
}

ErrorCodeID MGAttack::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  // The fight gauge the drain showed goes with the attack.
  if (m_pTarget) m_pTarget->GetEmoticon().Stop();
  return 0;
}

ErrorCodeID MGAttack::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  if (GetState() != ActionState::IN_PROGRESS || !m_pTarget) return 0;
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  HX2D_CHECK(pOwner != NULL, ERROR_NULL_POINTER);
  m_vTargetPosition = m_pTarget->GetPosition();
  std::list<TVec2> lWaypoints;
  const MGGraph* pGraph = MGGraph::GetInstance();
  // Out of reach: no path, and the spirit hovers where it is while it drains from afar.
  if (!pGraph || !pGraph->IsAtteignable(pOwner->GetPosition(), m_vTargetPosition, lWaypoints)) lWaypoints.clear();
  // After the swap the local list holds the old path, which is what goes back to the graph.
  m_lWaypoints.swap(lWaypoints);
  // The path walked before, for the next lookups.
  if (pGraph) pGraph->GiveBackWaypoints(lWaypoints);
  return 0;
}

bool MGAttack::IsFinished() {
  if (!m_pTarget) return true;
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  const MGZone* pZone = pBrain ? pBrain->GetZone() : nullptr;
  if (!pZone) return true;
  const TVec2& vPosition = m_pTarget->GetPosition();
  // Converting a NaN or infinite float to int is undefined, so such a position ends the attack
  // before the casts below.
  if (!std::isfinite(vPosition.x) || !std::isfinite(vPosition.y)) return true;
  const int x = static_cast<int>(vPosition.x);
  const int y = static_cast<int>(vPosition.y);
  // The zone includes its first edges and excludes its second ones. With edges 0 and 100, x = 99.9
  // truncates to 99 and is inside, while 100 is outside.
  const bool bInside = pZone->GetPosition1X() <= x && x < pZone->GetPosition2X() && pZone->GetPosition1Y() <= y &&
                       y < pZone->GetPosition2Y();
  return !(bInside && m_pTarget->GetMoral() > m_pTarget->GetMoralLimitBeforeFleeing());
}

void MGAttack::GetNextPosition(TVec2& vOut) {
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return;
  // An empty path means staying put. Without an owner vOut is left untouched, so the caller's
  // value stands.
  vOut = m_lWaypoints.empty() ? pOwner->GetPosition() : GetNextWaypoint(m_lWaypoints, pOwner->GetPosition());
}

void MGAttack::ForgetTarget(MGCharacter* pCharacter) {
  if (m_pTarget == pCharacter) m_pTarget = nullptr;
}

MGAttack* CreateAttack(MGCharacter* pTarget, float fSquaredAttackDistance) {
  MGAttack* pAttack = new MGAttack();
  MGAttackDesc AttackDesc;
  AttackDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_ATTACK);
  AttackDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_ATTACK);
  AttackDesc.m_pTarget = pTarget;
  AttackDesc.m_fSquaredAttackDistance = fSquaredAttackDistance;
  // On failure the half-built attack is still owned here and must be deleted; on success the
  // pointer passes to the caller.
  if (HX2D_REPORT(pAttack->Create( &AttackDesc )) != 0) {
    delete pAttack;
    return nullptr;
  }
  pAttack->SetKeepWhenDone(false);
  return pAttack;
}
