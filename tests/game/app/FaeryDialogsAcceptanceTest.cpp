// The faery's three dialogs in a new game, drawn by SDL (offscreen) through the real program ("New game" from the
// main menu), against their committed pictures: an event offered, a tip, and the tutorial's welcome with its
// second page, each opened the way the program raises it.
//
// To make the pictures again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='FaeryDialogsAcceptanceTest.*', look at tests/data/game/*_dialog.png and commit them.
#include <gtest/gtest.h>

#include "game/core/MGRandom.h"
#include "game/play/MGGame.h"
#include "sdk/core/TRandom.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class FaeryDialogsAcceptanceTest : public NewGameTest {
 protected:
  // Opens the dialog at frame 5 with sLua, captures it at frame iCapture, and compares the dialog's board and its
  // faery (the screen's top 460 rows across the board).
  void ExpectDialog(const char* sPicture, const char* sLua, int iCapture, GameState eState) {
    Shot shot;
    ASSERT_TRUE(NewShot(sPicture, shot));
    SteadyBackend* pBackend = nullptr;
    GameState eSeen = GameState::LOADING;
    const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
      if (iFrame == 5) {
        MGRandom::Services().Seed(20261215);
        TWindowManager::GetInstance()->GetScript()->DoLuaString(sLua);
      }
      if (iFrame == iCapture) {
        eSeen = MGGame::GetInstance() ? MGGame::GetInstance()->GetGameState() : GameState::LOADING;
        HideWhatMovesByItself(true);
        pBackend->CaptureThisFrame(shot.m_sNative);
      }
      return iFrame == iCapture + 1;
    }, &pBackend);
    if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
    ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
    EXPECT_EQ(eSeen, eState);
    ExpectLooksLike(shot, TRect(192, 0, 832, 460));
  }
};

} // namespace

TEST_F(FaeryDialogsAcceptanceTest, AnEventOfferedLooksAsItsReference) {
  ExpectDialog("event_dialog.png",
               "DisplayDialog{ 'scripts/eventdialog.lua', text_begin = 'EV_gentle_rain_desc', "
               "text_accept = 'EV_gentle_rain_accept', title = 'EV_gentle_rain', event_name = 'EV_gentle_rain' }",
               40, GameState::EVENT_DIALOG);
}

TEST_F(FaeryDialogsAcceptanceTest, ATipLooksAsItsReference) {
  ExpectDialog("tip_dialog.png", "DoModal('scripts/tipdialog.lua')", 40, GameState::TIP_DIALOG);
}

TEST_F(FaeryDialogsAcceptanceTest, TheTutorialsWelcomeLooksAsItsReference) {
  // Faded in after 500 ms; the game's state does not change under it.
  ExpectDialog("tuto_dialog.png",
               "DisplayDialog{ 'scripts/tutodialog.lua', tuto_name = 'TUTO_L1_welcome', callback = '', "
               "checkbox = true, next = true }",
               40, GameState::PLAYING);
}
