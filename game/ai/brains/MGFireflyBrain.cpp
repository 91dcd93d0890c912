/*
 * Keeps a creature near a moving target with one follow action at a time. Each update runs the
 * current intention if there is one; otherwise it checks that the target still exists and how far
 * away it is, and starts a new follow when needed. SetFollowedObject stores pointer and id
 * together, and GetFollowedObject returns the pointer only while the registry still matches the
 * two.
 */
#include "game/ai/brains/MGFireflyBrain.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGFollow.h"
#include "game/world/MGAnimatedObject.h"

MGFireflyBrain::MGFireflyBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

void MGFireflyBrain::SetFollowedObject(MGAnimatedObject* pFollowedObject) {
  m_pFollowedObject = pFollowedObject;
  m_FollowedObjectID = pFollowedObject ? pFollowedObject->GetID() : INVALID_OBJECT_ID;
}

MGAnimatedObject* MGFireflyBrain::GetFollowedObject() const {
  if (!m_pFollowedObject) return nullptr;
  // The id may since have gone to another object: only the very object followed counts.
  if (HX2DObjectManager::GetObjectByID(m_FollowedObjectID) != static_cast<const HX2DObject*>(m_pFollowedObject))
    return nullptr;
  return m_pFollowedObject;
}

ErrorCodeID MGFireflyBrain::UpdateIntentions(float fDt) {
  if (MGAction* pAction = GetCurrentIntention()) {
    bool bDone = false;
    if (RunIntention(pAction, fDt, bDone) != 0) return 1;
    if (bDone) HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  MGAnimatedObject* pFollowed = GetFollowedObject();
  if (!pFollowed) {
    m_pFollowedObject = nullptr;
    return 0;
  }
  if (!m_pOwner) return 0;
  // Compares squares: 55 * 55 = 3025, so at exactly 55 pixels no follow starts.
  if ((m_pOwner->GetPosition() - pFollowed->GetPosition()).LengthSquared() <= 3025.f) return 0;
  MGFollow* pFollow = CreateFollow(pFollowed);
  HX2D_CHECK(pFollow != NULL, ERROR_REPORTED);
  HX2D_CALL(SetIntention( pFollow ));
  return 0;
}

ErrorCodeID MGFireflyBrain::Save(HX2DFile* pFile) {
  for (MGAction* pAction : m_lIntentions) {
    if (pAction->GetType() == ActionType::FOLLOW) continue;
    HX2D_CALL(pAction->Save( pFile ));
  }
  return HX2DWriteSaveLine(pFile, "can_think", m_bCanThink);
}
