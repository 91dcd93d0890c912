#include "game/ui/MGMainMenu.h"

#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGSettings.h"
#include "game/world/MGAnimatedCursor.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

MGMainMenu* MGMainMenu::s_pInstance = nullptr;

namespace {

void Start() {
  g_bContinue = false;
  g_bRestart = false;
}

void Continue() {
  g_bContinue = true;
  g_bRestart = false;
}

void Restart() {
  g_bContinue = false;
  g_bRestart = true;
}

} // namespace

MGMainMenu::MGMainMenu() { s_pInstance = this; }

MGMainMenu::~MGMainMenu() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGMainMenu::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);

  lua_State* L = TWindowManager::GetInstance()->GetScript()->GetState();
  LuaBindFunction(L, "Restart", &Restart);
  LuaBindFunction(L, "Start", &Start);
  LuaBindFunction(L, "Continue", &Continue);

  if (!MGAnimatedCursor::GetInstance()) {
    MGAnimatedCursor* pCursor = MGAnimatedCursor::CreateInstance();
    MGAnimatedCursor::BindLuaConstructor(L);
    HX2D_REPORT(pCursor->LoadCursors());
    HX2D_REPORT(pCursor->SetAnimation("default"));
  }
}

bool MGMainMenu::OnTaskAnimate() {
  TWindowManager::GetInstance()->InvalidateScreen();
  return true;
}
