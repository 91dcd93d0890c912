/*
 * Gives quests an interface to call, falling back on one shared silent instance.
 */
#include "game/quests/MGIQuestInterface.h"

#include "game/core/MGGame.h"

MGIQuestInterface& MGIQuestInterface::Get() {
  static MGIQuestInterface silent;
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetQuestInterface()) return *pGame->GetQuestInterface();
  return silent;
}
