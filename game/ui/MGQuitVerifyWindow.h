#ifndef GAME_UI_MGQUITVERIFYWINDOW_H
#define GAME_UI_MGQUITVERIFYWINDOW_H

#include <vector>

#include "game/ui/MGDialog.h"

// A question asked before leaving (layout type "QuitVerifyWindow"): the quit confirmation ("quitverify") and the
// choice offered when the player leaves a game ("quitgame"). Escape gives the answer that leaves things as they
// were, as in every dialog: the button the style's "cancel" key names ("no", "resume").
class MGQuitVerifyWindow : public MGDialog {
  MG_WINDOW_CLASS(MGQuitVerifyWindow, MGDialog)

 public:
  MGQuitVerifyWindow();
  ~MGQuitVerifyWindow() override;

  // Whether a question about leaving is on screen (the quit confirmation, the game's choice of leaving, the choice
  // of going back to the menu). A close request then adds nothing: the question on screen is its answer, one close
  // or ten, whichever window it was asked over.
  static bool IsAnyOpen() { return !s_vOpen.empty(); }

 private:
  static std::vector<MGQuitVerifyWindow*> s_vOpen;
};

#endif // GAME_UI_MGQUITVERIFYWINDOW_H
