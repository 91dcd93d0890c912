#include "game/core/MGGameHooks.h"

MGIGame* MGIGame::s_pGame = nullptr;
MGIGameWindow* MGIGameWindow::s_pWindow = nullptr;
MGITaskList* MGITaskList::s_pTaskList = nullptr;

MGScriptBindings& GetScriptBindings() {
  static MGScriptBindings s_bindings;
  return s_bindings;
}
