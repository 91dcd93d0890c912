#ifndef TESTS_GAME_UI_PLAYINGGAMEFIXTURE_H
#define TESTS_GAME_UI_PLAYINGGAMEFIXTURE_H

#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "sdk/ui/TWindowManager.h"
#include "support/EngineFixture.h"
#include "tests/game/ui/ScreenGlobals.h"

// What a game window of the interface opens over: the settings of a 1024 x 768 screen (with the globals the
// layouts read the screen's size through) and a game in play. Every window is closed before the game goes, as
// leaving a game does.
class PlayingGameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MGSettings::CreateInstance();
    MGSettings::ResetDisplayForTests();
    MGSettings::SetScreenSizeForTests(1024, 768);
    ASSERT_TRUE(Script()->DoLuaString(kScreenGlobals));
    MGGame::CreateInstance();
    MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    TearDownBeforeTheGame();
    MGGame::DestroyInstance();
    MGSettings::DestroyInstance();
    EngineTest::TearDown();
  }
  // What a test made after the game and must undo, once the windows are closed.
  virtual void TearDownBeforeTheGame() {}
};

#endif // TESTS_GAME_UI_PLAYINGGAMEFIXTURE_H
