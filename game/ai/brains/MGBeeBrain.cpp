/*
 * Builds a bee's brain on the flight-zone brain, passing its own descriptor type to CreateInZone.
 */
#include "game/ai/brains/MGBeeBrain.h"

MGBeeBrain::MGBeeBrain(MGAnimatedObject* pOwner) : MGFlightZoneBrain(pOwner) {}

ErrorCodeID MGBeeBrain::Create(const HX2DObjectDesc* pDesc) {
  return CreateInZone<MGBeeBrainDesc>(pDesc);
}
