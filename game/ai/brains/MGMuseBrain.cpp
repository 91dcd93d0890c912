/*
 * Each update only checks that no intention is current; it neither starts nor runs one.
 */
#include "game/ai/brains/MGMuseBrain.h"

#include "engine/core/HX2DError.h"

MGMuseBrain::MGMuseBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGMuseBrain::UpdateIntentions(float) {
  MGAction* pAction = GetCurrentIntention();
  HX2D_CHECK(!pAction, ERROR_NOT_NULL_POINTER);
  return 0;
}
