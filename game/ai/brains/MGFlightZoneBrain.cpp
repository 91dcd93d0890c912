#include "game/ai/brains/MGFlightZoneBrain.h"

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGAction.h"

MGFlightZoneBrain::MGFlightZoneBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}

ErrorCodeID MGFlightZoneBrain::CreateInZone(const HX2DObjectDesc* pDesc, const MGFlightZoneData* pZone) {
  HX2D_CALL(MGBrain::Create( pDesc ));
  HX2D_CHECK(pZone != NULL, ERROR_WRONG_TYPE);
  static_cast<MGFlightZoneData&>(*this) = *pZone;
  return 0;
}

ErrorCodeID MGFlightZoneBrain::UpdateIntentions(float fDt) {
  MGAction* pAction = GetCurrentIntention();
  if (!pAction) return 0;
  const unsigned uGeneration = m_uQueueGeneration;
  HX2D_CALL(pAction->Update( fDt ));
  if (uGeneration != m_uQueueGeneration || !pAction->IsFinished()) return 0;
  HX2D_CALL(FinishIntention( pAction ));
  return 0;
}
