#ifndef GAME_WORLD_MGFOODSTOCK_H
#define GAME_WORLD_MGFOODSTOCK_H

#include "game/world/MGDepletableSource.h"

struct MGFoodStockData {
  bool m_bUseAsFoodReserve = false;
};

class MGFoodStockDesc : public MGDepletableSourceDesc, public MGFoodStockData {};

// Where the village keeps its food (the reservoir, the mill's stock): villagers bring food in and take meals out.
class MGFoodStock : public MGDepletableSource, protected MGFoodStockData {
 public:
  MGFoodStock();

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // Available while not full.
  bool IsAvailable() override;

  // Adds (or, negative, removes) food: never above the maximum, never below 0; a non-finite amount changes
  // nothing.
  void AddFood(const float& fAmount);
  bool IsUsedAsFoodReserve() const { return m_bUseAsFoodReserve; }
};

#endif // GAME_WORLD_MGFOODSTOCK_H
