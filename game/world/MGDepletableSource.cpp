/*
 * Adds a limited stock to a source: work takes amounts out until nothing is left, and ResetStock
 * fills it to the maximum. SetCurrentStock and DiminishStock both keep the stock from going below
 * zero, which lets IsEmpty compare with exactly 0.
 */
#include "game/world/MGDepletableSource.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"

namespace {

const HX2DField<MGDepletableSourceData> kDepletableSourceFields[] = {
    {"stock_max_value", &MGDepletableSourceData::m_iStockMaxValue, 0},
    {"current_stock", &MGDepletableSourceData::m_fCurrentStock, 0.f},
};

} // namespace

MGDepletableSource::MGDepletableSource() = default;

ErrorCodeID MGDepletableSource::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGDepletableSourceDesc, pDepletableDesc, pDesc);
  HX2D_CALL(MGSource::Create( pDesc ));
  m_iStockMaxValue = pDepletableDesc->m_iStockMaxValue;
  // SetCurrentStock ignores a non-finite value, so the stock is zeroed first to give such a
  // description a defined result.
  m_fCurrentStock = 0.f;
  SetCurrentStock(pDepletableDesc->m_fCurrentStock);
  return 0;
}

ErrorCodeID MGDepletableSource::Save(HX2DFile* pFile) {
  HX2D_CALL(MGSource::Save( pFile ));
  return HX2DSaveFields(pFile, *this, kDepletableSourceFields);
}

bool MGDepletableSource::IsEmpty() { return m_fCurrentStock == 0.f; }

float MGDepletableSource::GetStockPercent() {
  // Without a positive maximum there is nothing to be full of.
  if (m_iStockMaxValue <= 0) return 0.f;
  // A stock of 30 out of 120 gives 25. The stock itself may exceed the maximum, so 150 out of 120
  // is reported as 100.
  const float fPercent = m_fCurrentStock / static_cast<float>(m_iStockMaxValue) * 100.f;
  return fPercent > 100.f ? 100.f : fPercent;
}

float MGDepletableSource::DiminishStock(const float& fDt, const float& fRate) {
  const float fAmount = ComputeWorkAmount(fDt, fRate);
  // Returns what was really taken: with 3 left and 5 asked for, it is 3.
  const float fTaken = fAmount > m_fCurrentStock ? m_fCurrentStock : fAmount;
  m_fCurrentStock -= fTaken;
  if (m_fCurrentStock < 0.f) m_fCurrentStock = 0.f;
  return fTaken;
}

void MGDepletableSource::SetCurrentStock(const float& fValue) {
  // A negative or non-finite stock would reach the pictures, the food counts and the save.
  if (!std::isfinite(fValue)) return;
  m_fCurrentStock = fValue < 0.f ? 0.f : fValue;
}

void MGDepletableSource::ResetStock() { m_fCurrentStock = static_cast<float>(m_iStockMaxValue < 0 ? 0 : m_iStockMaxValue); }
