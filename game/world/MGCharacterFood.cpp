// The food a villager carries into a food stock.
#include "game/core/MGGameHooks.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"

void MGCharacter::DepositFood(MGFoodStock* pStock) {
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  if (!pStock && pFoodStocks) pStock = pFoodStocks->GetFoodStockToFill();
  // With no stock to take it (the level lacks it, which is reported once), the villager keeps its food.
  if (!pStock) return;
  MGIGame* pGame = MGIGame::Get();
  if (m_fTransportFood > 0.f && pGame) pGame->AddCumulatedFood(m_fTransportFood);
  pStock->AddFood(m_fTransportFood);
  m_fTransportFood = 0.f;
}
