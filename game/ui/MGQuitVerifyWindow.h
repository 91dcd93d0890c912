#ifndef GAME_UI_MGQUITVERIFYWINDOW_H
#define GAME_UI_MGQUITVERIFYWINDOW_H

#include <vector>

#include "game/ui/MGDialog.h"

// A question asked before leaving (layout type "QuitVerifyWindow"): the quit confirmation ("quitverify") and the
// choice offered when the player leaves a game ("quitgame"). Escape gives the answer that leaves things as they
// were: it presses the button the style's "cancel" key names ("no", "resume"), as a click on it would. Without
// that key Escape goes on to the windows below.
class MGQuitVerifyWindow : public MGDialog {
  MG_WINDOW_CLASS(MGQuitVerifyWindow, MGDialog)

 public:
  MGQuitVerifyWindow();
  ~MGQuitVerifyWindow() override;

  void Init(TWindowStyle& style) override;
  bool OnKeyDown(int key, int modifiers) override;

  // Whether a question about leaving is on screen (the quit confirmation, the game's choice of leaving, the choice
  // of going back to the menu). A close request then adds nothing: the question on screen is its answer, one close
  // or ten, whichever window it was asked over.
  static bool IsAnyOpen() { return !s_vOpen.empty(); }

 private:
  str m_sCancel;

  static std::vector<MGQuitVerifyWindow*> s_vOpen;
};

#endif // GAME_UI_MGQUITVERIFYWINDOW_H
