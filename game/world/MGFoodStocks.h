#ifndef GAME_WORLD_MGFOODSTOCKS_H
#define GAME_WORLD_MGFOODSTOCKS_H

#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "engine/core/HX2DSingleton.h"

class HX2DObject;
class MGCharacterBrain;
class MGFoodStock;

// The village's food, one per running game (the game makes it and deletes it): its two stocks, the reservoir
// "LD_reservoir" and the mill's stock "LD_mill_stock", where food goes and where it comes from, the scripts' gains
// and losses, the banquet's price in food, and the warning that sends idle villagers gathering while the reserve is
// low.
class MGFoodStocks : public HX2DSingleton<MGFoodStocks> {
 public:
  // The two stocks of the running game; null when the level has none (reported once per game).
  MGFoodStock* GetReservoirStock();
  MGFoodStock* GetMillStock();
  // Where food goes: the mill once it is unlocked and the reservoir is full, else the reservoir (the alias
  // "id_stock_nourriture_drop").
  MGFoodStock* GetFoodStockToFill();
  // Where food comes from: the unlocked mill while it holds some, else the reservoir (the alias
  // "id_stock_nourriture_gather").
  MGFoodStock* GetFoodStockToTakeFrom();
  // A script's gain (counted in the game's cumulated food; fills the reservoir, then an unlocked mill) or loss
  // (empties an unlocked mill first, then the reservoir).
  void GainFood(float fAmount);
  // Reservoir plus mill (the mill counts even while locked); a missing stock counts 0.
  float GetFoodReserveValue();
  // The reservoir is full and, once the mill is unlocked, the mill too.
  bool IsFoodStockFull();
  // Once a frame: while the reserve is below the start quantity, enough idle villagers are asked to gather.
  ErrorCodeID UpdateIdleFoodWarning();
  // A stock leaving the registry is forgotten.
  void ForgetObject(const HX2DObject* pObject);

  // The food a banquet costs and the food stock's size after it, both growing geometrically with the number of
  // villager names: cost per character x cost factor^n (truncated), stock per character x stock factor^n.
  int GetBanquetNeededFood() const;
  float GetBanquetNewStock() const;

 private:
  // The stock of that name, kept in pStock once found; the first miss of a game is reported.
  MGFoodStock* FindFoodStock(const char* sName, MGFoodStock*& pStock, bool& bReported);

  // The two stocks once found (cleared when they leave the registry), and whether this game already reported
  // that one is missing.
  MGFoodStock* m_pReservoirStock = nullptr;
  MGFoodStock* m_pMillStock = nullptr;
  bool m_bReservoirMissingReported = false;
  bool m_bMillMissingReported = false;
  // Working space of the idle-food warning, kept between frames so that a frame allocates nothing.
  std::vector<HX2DObject*> m_vIdleWarnBrains;
  std::vector<MGCharacterBrain*> m_avIdleWarnLists[4];
};

#endif // GAME_WORLD_MGFOODSTOCKS_H
