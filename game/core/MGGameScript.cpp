/*
 * Fetches the script through the window manager on each call, caching nothing.
 */
#include "game/core/MGGameScript.h"

#include "sdk/ui/TWindowManager.h"

TScript* GameScript() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  return pManager ? pManager->GetScript() : nullptr;
}
