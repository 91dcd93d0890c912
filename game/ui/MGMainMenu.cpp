#include "game/ui/MGMainMenu.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGSettings.h"
#include "sdk/ui/TWindowManager.h"

MGMainMenu* MGMainMenu::s_pInstance = nullptr;

void MGMainMenu::Start() {
  g_bContinue = false;
  g_bRestart = false;
}

void MGMainMenu::Continue() {
  g_bContinue = true;
  g_bRestart = false;
}

void MGMainMenu::Restart() {
  g_bContinue = false;
  g_bRestart = true;
}

MGMainMenu::MGMainMenu() { s_pInstance = this; }

MGMainMenu::~MGMainMenu() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGMainMenu::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);

  if (!MGAnimatedCursor::GetInstance()) {
    MGAnimatedCursor* pCursor = MGAnimatedCursor::CreateInstance();
    HX2D_REPORT(pCursor->LoadCursors());
    HX2D_REPORT(pCursor->SetAnimation("default"));
  } else if (MGAnimatedCursor::GetInstance()->IsNotDefaultAnimation()) {
    // Back from a game, whatever the game last showed (a hand over a villager, a broom over a quest).
    HX2D_REPORT(MGAnimatedCursor::GetInstance()->SetAnimation("default"));
  }
}

bool MGMainMenu::OnTaskAnimate() {
  TWindowManager::GetInstance()->InvalidateScreen();
  return true;
}
