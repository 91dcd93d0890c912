/*
 * Sets up a brain from its description, flight zone data included, then on each update advances
 * the current intention and finishes it once it is done.
 */
#include "game/ai/MGHermitFaeryBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/MGAction.h"

MGHermitFaeryBrain::MGHermitFaeryBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGHermitFaeryBrain::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  const MGHermitFaeryBrainDesc* pHermitDesc = dynamic_cast<const MGHermitFaeryBrainDesc*>(pDesc);
  HX2D_CHECK(pHermitDesc != NULL, ERROR_WRONG_TYPE);
  // Assigns only the MGFlightZoneData part, leaving what the base Create set up as it is.
  static_cast<MGFlightZoneData&>(*this) = *pHermitDesc;
  return 0;
}

ErrorCodeID MGHermitFaeryBrain::UpdateIntentions(float fDt) {
  MGAction* pAction = GetCurrentIntention();
  if (!pAction) return 0;
  const unsigned uGeneration = m_uQueueGeneration;
  HX2D_CALL(pAction->Update( fDt ));
  // The generation is compared first: if it moved during Update, the queue changed and pAction may
  // be gone, so the short-circuit keeps IsFinished from being called on it.
  if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
  HX2D_CALL(FinishIntention( pAction ));
  return 0;
}
