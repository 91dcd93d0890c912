/*
 * Each update either runs the current intention or, with none, measures the gap to the followed
 * object and may start a follow.
 */
#include "game/ai/brains/MGPetBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGFollow.h"
#include "game/world/MGAnimatedObject.h"

MGPetBrain::MGPetBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGPetBrain::UpdateIntentions(float fDt) {
  if (MGAction* pAction = GetCurrentIntention()) {
    bool bDone = false;
    if (RunIntention(pAction, fDt, bDone) != 0) return 1;
    if (bDone) HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  if (!m_pFollowedObject || !m_pOwner) return 0;
  // Compares squares, 55 x 55 = 3025: an offset of (33, 44) is exactly 55 and starts nothing.
  if ((m_pOwner->GetPosition() - m_pFollowedObject->GetPosition()).LengthSquared() <= 3025.f) return 0;
  MGFollow* pFollow = CreateFollow(m_pFollowedObject);
  HX2D_CHECK(pFollow != NULL, ERROR_REPORTED);
  HX2D_CALL(SetIntention( pFollow ));
  return 0;
}
