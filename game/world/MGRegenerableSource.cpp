#include "game/world/MGRegenerableSource.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/core/MGGame.h"

MGRegenerableSource::MGRegenerableSource() = default;

ErrorCodeID MGRegenerableSource::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGRegenerableSourceDesc, pRegenerableDesc, pDesc);
  HX2D_CALL(MGDepletableSource::Create( pDesc ));
  m_fRegenerationTime = pRegenerableDesc->m_fRegenerationTime;
  return 0;
}

ErrorCodeID MGRegenerableSource::Update(float fDt) {
  HX2D_CALL(MGDepletableSource::Update( fDt ));
  Regrow(fDt);
  return 0;
}

ErrorCodeID MGRegenerableSource::Simulate(float fDt) {
  Regrow(fDt);
  return 0;
}

void MGRegenerableSource::Regrow(float fDt) {
  if (!std::isfinite(fDt) || fDt < 0.f) return;
  const float fMax = static_cast<float>(m_iStockMaxValue);
  MGGame* pGame = MGGame::GetInstance();
  const float fFactor = m_iType == 1 ? (pGame ? pGame->GetSourceRegenerationFactor() : 0.f) : 1.f;
  float fStock = m_fCurrentStock;
  if (m_fRegenerationTime > 0.f) {
    const float fStep = fMax * fFactor * 0.001f * fDt / m_fRegenerationTime;
    // A time so short that the step overflows grows back at once, as a time of 0 does.
    if (std::isfinite(fStep)) fStock += fStep;
    else if (fFactor > 0.f && fDt > 0.f) fStock = fMax;
  } else if (fFactor > 0.f && fDt > 0.f) {
    // A time of 0 or less grows back at once: the limit of the formula, where the division would give infinity.
    fStock = fMax;
  }
  if (!std::isfinite(fStock)) return;
  if (fStock > fMax) fStock = fMax;
  m_fCurrentStock = fStock < 0.f ? 0.f : fStock;
}
