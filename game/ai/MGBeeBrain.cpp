/*
 * Advances the current intention by the frame time and passes it to FinishIntention once it
 * reports itself finished.
 */
#include "game/ai/MGBeeBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/MGAction.h"

MGBeeBrain::MGBeeBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGBeeBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  const MGBeeBrainDesc* pBeeDesc = dynamic_cast<const MGBeeBrainDesc*>(pDesc);
  HX2D_CHECK(pBeeDesc != NULL, ERROR_WRONG_TYPE);
  static_cast<MGFlightZoneData&>(*this) = *pBeeDesc;
  return 0;
}

ErrorCodeID MGBeeBrain::UpdateIntentions(float fDt) {
  MGAction* pAction = GetCurrentIntention();
  if (!pAction) return 0;
  // Compared before IsFinished below, so an action that its own update may have caused to leave
  // the queue is not touched again.
  const unsigned uGeneration = m_uQueueGeneration;
  HX2D_CALL(pAction->Update( fDt ));
  if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
  HX2D_CALL(FinishIntention( pAction ));
  return 0;
}
