/*
 * Advances a queue of intentions: each update runs the current one and moves on once it is done,
 * while an empty queue simply succeeds.
 */
#include "game/ai/brains/MGFlightZoneBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGAction.h"

MGFlightZoneBrain::MGFlightZoneBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGFlightZoneBrain::UpdateIntentions(float fDt) {
  MGAction* pAction = GetCurrentIntention();
  if (!pAction) return 0;
  bool bDone = false;
  if (RunIntention(pAction, fDt, bDone) != 0) return 1;
  if (bDone) HX2D_CALL(NextIntention( pAction ));
  return 0;
}
