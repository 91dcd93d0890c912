#ifndef GAME_UI_MGMAINMENU_H
#define GAME_UI_MGMAINMENU_H

#include "game/ui/MGWindow.h"

// The main menu screen. Its buttons live in the layout and call the game-start globals (Start, Continue, Restart;
// game/script/MGBindMainMenu.cpp) before they open the game screen. The first menu opened starts the animated
// cursor; every menu opened after a game puts the default pointer back.
class MGMainMenu : public TWindow {
  MG_WINDOW_CLASS(MGMainMenu, TWindow)

 public:
  MGMainMenu();
  ~MGMainMenu() override;

  static MGMainMenu* GetInstance() { return s_pInstance; }

  // How the next game window starts: a new game (Start), the current profile's save (Continue), or a new game
  // with the restart callback (Restart). They set g_bContinue and g_bRestart and do nothing else.
  static void Start();
  static void Continue();
  static void Restart();

  void Init(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

 private:
  static MGMainMenu* s_pInstance;
};

#endif // GAME_UI_MGMAINMENU_H
