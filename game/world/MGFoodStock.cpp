/*
 * A depletable source that can also be refilled, its content held between zero and its maximum by
 * AddFood.
 */
#include "game/world/MGFoodStock.h"

#include <cmath>

#include "engine/core/HX2DError.h"

MGFoodStock::MGFoodStock() = default;

ErrorCodeID MGFoodStock::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGFoodStockDesc, pStockDesc, pDesc);
  HX2D_CALL(MGDepletableSource::Create( pDesc ));
  m_bUseAsFoodReserve = pStockDesc->m_bUseAsFoodReserve;
  return 0;
}

ErrorCodeID MGFoodStock::Update(float fDt) {
  HX2D_CALL(MGDepletableSource::Update( fDt ));
  return 0;
}

// True means there is room left, so an empty stock is available and a full one is not.
bool MGFoodStock::IsAvailable() { return static_cast<float>(m_iStockMaxValue) > m_fCurrentStock; }

void MGFoodStock::AddFood(const float& fAmount) {
  if (!std::isfinite(fAmount)) return;
  const float fMax = static_cast<float>(m_iStockMaxValue);
  // Subtracting from the maximum avoids a sum that could overflow: with 90 of 100, adding 15 gives
  // 85 <= 90, so the stock becomes 100.
  if (fAmount > 0.f && fMax - fAmount <= m_fCurrentStock) {
    m_fCurrentStock = fMax;
    return;
  }
  const float fStock = m_fCurrentStock + fAmount;
  m_fCurrentStock = fStock < 0.f ? 0.f : fStock;
}
