/*
 * Turns fixed script aliases into the names objects bear at the moment of the call, and refuses
 * those aliases as names for new objects. ResolveObjectName first tests the text against the alias
 * list, then asks AliasTarget for the live object; nothing is cached here, so two calls can give
 * different names. A new alias needs a constant, a branch in AliasTarget and a term in
 * IsObjectNameAlias.
 */
#include "game/world/MGObjectNames.h"

#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGTuning.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGLabrador.h"

namespace {

const char* const kLabrador = "id_labrador";
const char* const kFaeryWindow = "id_fee";
const char* const kFoodStockToFill = "id_stock_nourriture_drop";
const char* const kFoodStockToTakeFrom = "id_stock_nourriture_gather";
const char* const kFireflyGatherStock = "id_firefly_gather_stock";

// The name behind an alias, "" when its object does not exist.
str AliasTarget(const str& sName) {
  MGIGame* pGame = MGIGame::Get();
  // Without a game no alias has a target, not even those whose branch does not use pGame.
  if (!pGame) return "";
  if (sName == kLabrador) {
    const MGLabrador* pLabrador = MGLabrador::Find();
    return pLabrador ? pLabrador->GetName() : "";
  }
  if (sName == kFaeryWindow) return pGame->GetFaeryWindow() ? pGame->GetFaeryWindow()->GetName() : "";
  if (sName == kFireflyGatherStock) {
    const MGTuning* pTuning = MGTuning::Get();
    return pTuning ? pTuning->m_sFireflyGatherStockName : "";
  }
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  if (sName == kFoodStockToFill) {
    const MGFoodStock* pStock = pFoodStocks ? pFoodStocks->GetFoodStockToFill() : nullptr;
    return pStock ? pStock->GetName() : "";
  }
  if (sName == kFoodStockToTakeFrom) {
    const MGFoodStock* pStock = pFoodStocks ? pFoodStocks->GetFoodStockToTakeFrom() : nullptr;
    return pStock ? pStock->GetName() : "";
  }
  return "";
}

} // namespace

bool IsObjectNameAlias(const str& sName) {
  return sName == kLabrador || sName == kFaeryWindow || sName == kFoodStockToFill || sName == kFoodStockToTakeFrom ||
         sName == kFireflyGatherStock;
}

str ResolveObjectName(const str& sName) {
  if (!IsObjectNameAlias(sName)) return sName;
  str sTarget = AliasTarget(sName);
  // With a dog named "rex", "id_labrador" gives "rex"; with no dog it gives "id_labrador" back.
  return sTarget.empty() ? sName : sTarget;
}

bool IsFreeObjectName(const str& sName) {
  return !IsObjectNameAlias(sName) && ResolveObjectName(sName) == sName &&
         HX2DObjectManager::GetObjectByName(sName) == nullptr;
}
