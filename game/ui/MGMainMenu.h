#ifndef GAME_UI_MGMAINMENU_H
#define GAME_UI_MGMAINMENU_H

#include "game/ui/MGWindow.h"

// The main menu screen. Its buttons live in the layout; the menu gives them the game-start globals (Start,
// Continue, Restart) and starts the animated cursor the first time a menu opens.
class MGMainMenu : public TWindow {
  MG_WINDOW_CLASS(MGMainMenu, TWindow)

 public:
  MGMainMenu();
  ~MGMainMenu() override;

  static MGMainMenu* GetInstance() { return s_pInstance; }

  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

 private:
  static MGMainMenu* s_pInstance;
};

#endif // GAME_UI_MGMAINMENU_H
