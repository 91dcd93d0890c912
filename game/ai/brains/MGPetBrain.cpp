#include "game/ai/brains/MGPetBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGFollow.h"
#include "game/world/MGAnimatedObject.h"

MGPetBrain::MGPetBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGPetBrain::UpdateIntentions(float fDt) {
  if (MGAction* pAction = GetCurrentIntention()) {
    const unsigned uGeneration = m_uQueueGeneration;
    HX2D_CALL(pAction->Update( fDt ));
    if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
    HX2D_CALL(pAction->SetDone());
    if (uGeneration != m_uQueueGeneration) return 0;
    HX2D_CALL(ResetIntentions( false ));
    return 0;
  }
  if (!m_pFollowedObject || !m_pOwner) return 0;
  if ((m_pOwner->GetPosition() - m_pFollowedObject->GetPosition()).LengthSquared() <= 3025.f) return 0;
  MGFollow* pFollow = CreateFollow(m_pFollowedObject);
  HX2D_CHECK(pFollow != NULL, ERROR_REPORTED);
  HX2D_CALL(SetIntention( pFollow ));
  return 0;
}
