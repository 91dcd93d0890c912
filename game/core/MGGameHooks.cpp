/*
 * Holds the storage behind both static Get() hooks, null until Install() runs.
 */
#include "game/core/MGGameHooks.h"

MGIGame* MGIGame::s_pGame = nullptr;
MGIGameWindow* MGIGameWindow::s_pWindow = nullptr;
