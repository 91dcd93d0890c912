/*
 * Makes one object trail another by combining a planned path to where the target stood at the
 * start with a trail of its later positions. Entering progress plans the path, Update adds trail
 * points, and GetFollowPosition asks the path memory for the next step. These methods reach the
 * target through GetFollowedObject, which checks it against the registry first, so a target that
 * has left simply ends the follow.
 */
#include "game/ai/actions/MGFollow.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/world/MGAnimatedObject.h"

namespace {

// Trail points a follow holds at once in an ordinary chase: the follower starts 55 pixels behind and walks at
// the followed object's speed, so the trail stays short.
const size_t kTrailReserve = 32;

} // namespace

ErrorCodeID MGFollow::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGFollowDesc, pFDesc, pDesc);
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_FOLLOW, ERROR_WRONG_TYPE);
  m_pFollowedObject = pFDesc->m_pFollowedObject;
  m_sFollowedObjectName = pFDesc->m_sFollowedObjectName;
  // The id is taken now, while the pointer is known to be good, because later checks depend on it.
  // A description with only a name leaves both unset for PostCreate.
  if (m_pFollowedObject) {
    m_FollowedObjectID = m_pFollowedObject->GetID();
    if (m_sFollowedObjectName.empty()) m_sFollowedObjectName = m_pFollowedObject->GetName();
  }
  m_PathMemory.m_lFollowedObjectWaypoints.reserve(kTrailReserve);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGFollow::PostCreate() {
  if (m_pFollowedObject || m_sFollowedObjectName.empty()) return 0;
  MGAnimatedObject* pFollowedObject =
      dynamic_cast<MGAnimatedObject*>(HX2DObjectManager::GetObjectByName(m_sFollowedObjectName));
  HX2D_CHECK(pFollowedObject, ERROR_KEY_MISSING);
  m_pFollowedObject = pFollowedObject;
  m_FollowedObjectID = pFollowedObject->GetID();
  return 0;
}

ErrorCodeID MGFollow::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGFollowDesc, pFDesc, pDesc);
  pFDesc->m_pFollowedObject = GetFollowedObject();
  HX2D_CHECK(pFDesc->m_pFollowedObject, ERROR_NULL_POINTER);
  pFDesc->m_sFollowedObjectName = m_sFollowedObjectName;
  return 0;
}

MGAnimatedObject* MGFollow::GetFollowedObject() const {
  if (!m_pFollowedObject) return nullptr;
  // Compared, never dereferenced, until the registry vouches for it.
  HX2DObject* pRegistered = HX2DObjectManager::GetObjectByID(m_FollowedObjectID);
  // If the id has since passed to a different object, the addresses differ and the answer is null.
  return pRegistered == m_pFollowedObject ? m_pFollowedObject : nullptr;
}

ErrorCodeID MGFollow::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

ErrorCodeID MGFollow::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  const MGAnimatedObject* pFollowed = GetFollowedObject();
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pFollowed || !pOwner) return 0;
  m_vFollowedObjectPosition = pFollowed->GetPosition();
  std::list<TVec2> lWaypoints;
  const MGGraph* pGraph = MGGraph::GetInstance();
  // A failed search may leave points in the list, so it is cleared; assigning the empty list also
  // replaces any earlier plan.
  if (!pGraph || !pGraph->IsAtteignable(pOwner->GetPosition(), m_vFollowedObjectPosition, lWaypoints)) lWaypoints.clear();
  m_PathMemory.m_lWaypoints.assign(lWaypoints);
  // Must follow the assign, which still reads the list.
  if (pGraph) pGraph->GiveBackWaypoints(lWaypoints);
  return 0;
}

ErrorCodeID MGFollow::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  const MGAnimatedObject* pFollowed = GetFollowedObject();
  if (!pFollowed) return 0;
  m_fTimeSinceLastTrailPoint += fDt;
  // The counter restarts at zero and drops the excess: with 16 ms frames, six give 96 and add
  // nothing, the seventh gives 112 and adds a point, so points lie 112 ms apart.
  if (m_fTimeSinceLastTrailPoint > 100.f) {
    m_fTimeSinceLastTrailPoint = 0.f;
    m_PathMemory.m_lFollowedObjectWaypoints.push_back(pFollowed->GetPosition());
  }
  return 0;
}

bool MGFollow::IsFinished() {
  const MGAnimatedObject* pFollowed = GetFollowedObject();
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pFollowed) return true;
  if (!pOwner) return false;
  // Squared distance against 50 squared, which avoids a root. Offsets of 30 and 39 give 2421 and
  // finish; 30 and 40 give exactly 2500 and do not.
  return (pOwner->GetPosition() - pFollowed->GetPosition()).LengthSquared() < 2500.f;
}

TVec2 MGFollow::GetFollowPosition(float fDt) {
  MGAnimatedObject* pFollowed = GetFollowedObject();
  const MGAnimatedObject* pOwner = GetAnimatedOwner();
  if (!pOwner) return TVec2();
  if (!pFollowed) return pOwner->GetPosition();
  // The followed object's speed is read on each call, so the follower speeds up and slows down
  // with it.
  return m_PathMemory.GetNextPosition(pOwner->GetPosition(), pFollowed->GetSpeed(), fDt);
}

MGFollow* CreateFollow(MGAnimatedObject* pFollowedObject) {
  MGFollow* pFollow = new MGFollow();
  MGFollowDesc Desc;
  Desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_FOLLOW);
  Desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_FOLLOW);
  // No name is given, since Create takes it from the object. With a null object the follow is
  // still created, and IsFinished is true at once.
  Desc.m_pFollowedObject = pFollowedObject;
  if (HX2D_REPORT(pFollow->Create( &Desc )) != 0) {
    delete pFollow;
    return nullptr;
  }
  pFollow->SetKeepWhenDone(false);
  return pFollow;
}
