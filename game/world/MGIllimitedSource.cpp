/*
 * Gives out work amounts without ever lowering a stock, and skips the update of MGSource.
 */
#include "game/world/MGIllimitedSource.h"

#include "engine/core/HX2DError.h"

MGIllimitedSource::MGIllimitedSource() = default;

ErrorCodeID MGIllimitedSource::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGSource::Create( pDesc ));
  return 0;
}

// Always full: the picture chosen at creation stays.
ErrorCodeID MGIllimitedSource::Update(float fDt) { return HX2DRenderableObject::Update(fDt); }

// No stock caps the amount, even for a long fDt.
float MGIllimitedSource::DiminishStock(const float& fDt, const float& fRate) { return ComputeWorkAmount(fDt, fRate); }
