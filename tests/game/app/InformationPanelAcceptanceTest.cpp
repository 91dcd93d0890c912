// The information panel of a new game, drawn by SDL (offscreen) through the real program ("New game" from the main
// menu), against its committed picture: a message with a quest and its faerie gain, slid in above the village.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='InformationPanelAcceptanceTest.*', look at tests/data/game/information_panel.png and commit it.
#include <gtest/gtest.h>

#include "game/ui/MGInformationWindow.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class InformationPanelAcceptanceTest : public NewGameTest {};

} // namespace

TEST_F(InformationPanelAcceptanceTest, AMessageSlidInLooksAsItsReference) {
  Shot shot;
  ASSERT_TRUE(NewShot("information_panel.png", shot));
  SteadyBackend* pBackend = nullptr;
  int iState = -1;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame == 5) {
      TWindowManager::GetInstance()->GetScript()->DoLuaString(
          "DisplayInformation(\"quest_element_end_text\", \"backgrounds/dialog/vignette_fee\", \"Q01_first_harvest\", "
          "12, \"\", false)");
    }
    if (iFrame == 90) {
      MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
      iState = pPanel ? pPanel->GetState() : -1;
      HideWhatMovesByItself(true);
      pBackend->CaptureThisFrame(shot.m_sNative);
    }
    return iFrame == 91;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_EQ(iState, MGInformationWindow::kShown);
  // The panel, 640 x 150, centred across a 1024-wide screen and shown at y 450.
  ExpectLooksLike(shot, TRect(192, 450, 832, 600));
}
