/*
 * Creates the brain through CreateInZone, with MGHermitFaeryBrainDesc as the required description
 * type.
 */
#include "game/ai/brains/MGHermitFaeryBrain.h"

MGHermitFaeryBrain::MGHermitFaeryBrain(MGAnimatedObject* pOwner) : MGFlightZoneBrain(pOwner) {}

ErrorCodeID MGHermitFaeryBrain::Create(const HX2DObjectDesc* pDesc) {
  return CreateInZone<MGHermitFaeryBrainDesc>(pDesc);
}
