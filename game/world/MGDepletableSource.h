#ifndef GAME_WORLD_MGDEPLETABLESOURCE_H
#define GAME_WORLD_MGDEPLETABLESOURCE_H

#include "game/world/MGSource.h"

struct MGDepletableSourceData {
  int m_iStockMaxValue = 0;
  float m_fCurrentStock = 0.f;
};

class MGDepletableSourceDesc : public MGSourceDesc, public MGDepletableSourceData {};

// A source with a stock that work takes from; empty, it shows its picture of key 0.
class MGDepletableSource : public MGSource, protected MGDepletableSourceData {
 public:
  MGDepletableSource();

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The source lines, then "stock_max_value" and "current_stock".
  ErrorCodeID Save(HX2DFile* pFile) override;

  bool IsEmpty() override;
  float GetStockPercent() override;
  float DiminishStock(const float& fDt, const float& fRate) override;
  // Kept within 0 and the maximum's reach: a negative or non-finite value is refused.
  void SetCurrentStock(const float& fValue) override;

  int GetStockMaxValue() const { return m_iStockMaxValue; }
  void SetStockMaxValue(int iMax) { m_iStockMaxValue = iMax; }
  float GetCurrentStock() const { return m_fCurrentStock; }
  // The stock back to its maximum.
  void ResetStock();
};

#endif // GAME_WORLD_MGDEPLETABLESOURCE_H
