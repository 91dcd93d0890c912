// The food a villager carries into a food stock.
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"

void MGCharacter::DepositFood(MGFoodStock* pStock) {
  MGGame* pGame = MGGame::GetInstance();
  if (!pStock && pGame) pStock = pGame->GetFoodStockToFill();
  // With no stock to take it (the level lacks it, which is reported once), the villager keeps its food.
  if (!pStock) return;
  if (m_fTransportFood > 0.f && pGame) pGame->AddCumulatedFood(m_fTransportFood);
  pStock->AddFood(m_fTransportFood);
  m_fTransportFood = 0.f;
}
