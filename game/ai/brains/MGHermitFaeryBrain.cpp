#include "game/ai/brains/MGHermitFaeryBrain.h"

MGHermitFaeryBrain::MGHermitFaeryBrain(MGAnimatedObject* pOwner) : MGFlightZoneBrain(pOwner) {}

ErrorCodeID MGHermitFaeryBrain::Create(const HX2DObjectDesc* pDesc) {
  return CreateInZone(pDesc, dynamic_cast<const MGHermitFaeryBrainDesc*>(pDesc));
}
