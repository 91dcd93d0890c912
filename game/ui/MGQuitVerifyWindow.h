#ifndef GAME_UI_MGQUITVERIFYWINDOW_H
#define GAME_UI_MGQUITVERIFYWINDOW_H

#include <vector>

#include "game/ui/MGDialog.h"

class TScript;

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

  // Whether a question of that name is open ("quitverify": the quit confirmation is on screen).
  static bool IsOpen(const str& sName);

  // A close request while a question about leaving is on screen. Over the quit confirmation it does nothing: the
  // question stays one. Over any other (the game's own choice of leaving, opened by Escape or the first close) the
  // player closing again wants out of the program: the quit confirmation is asked over it, and its "yes" saves the
  // village first when bSaveFirst (a game is running). False when no such question is open: the close request
  // then goes its usual way.
  static bool AnswerRepeatedClose(TScript* pScript, bool bSaveFirst);

 private:
  str m_sCancel;

  static std::vector<MGQuitVerifyWindow*> s_vOpen;
};

#endif // GAME_UI_MGQUITVERIFYWINDOW_H
