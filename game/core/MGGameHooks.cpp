#include "game/core/MGGameHooks.h"

MGIGame* MGIGame::s_pGame = nullptr;
MGIGameWindow* MGIGameWindow::s_pWindow = nullptr;
MGITaskList* MGITaskList::s_pTaskList = nullptr;
MGITipToShow* MGITipToShow::s_pTips = nullptr;
