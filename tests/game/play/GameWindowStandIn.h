#ifndef TESTS_GAME_PLAY_GAMEWINDOWSTANDIN_H
#define TESTS_GAME_PLAY_GAMEWINDOWSTANDIN_H

#include "game/core/MGGameHooks.h"
#include "sdk/ui/TWindow.h"

// The window a game runs in, as far as a test reaches it: a plain window that answers to the game window's hook,
// holds the keys when given them and counts the errors that stop its work.
class GameWindowStandIn : public TWindow, public MGIGameWindow {
 public:
  void SetError() override { ++m_iErrors; }
  void DisableInput(bool) override {}
  bool IsInputDisabled() const override { return false; }
  void CloseGameScreen() override {}
  void ResizeToScreen(int, int) override {}
  void ScrollView(int, int) override {}
  const TPoint& GetCurrentMousePoint() const override { return m_Point; }

  int m_iErrors = 0;

 private:
  TPoint m_Point;
};

#endif // TESTS_GAME_PLAY_GAMEWINDOWSTANDIN_H
