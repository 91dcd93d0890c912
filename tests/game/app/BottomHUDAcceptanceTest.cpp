// The bottom HUD of a new game, drawn by SDL (offscreen) through the real program ("New game" from the main menu),
// against its committed pictures: Fernia's sheet on the HUD with a message on the information panel above it, on
// the 1024-wide screen and after the switch to the 1360-wide one.
//
// To make the pictures again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='BottomHUDAcceptanceTest.*', look at tests/data/game/bottom_hud_*.png and commit them.
#include <gtest/gtest.h>

#include "game/core/MGSettings.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGInformationWindow.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class BottomHUDAcceptanceTest : public NewGameTest {
 protected:
  // Fernia selected and a message shown from the fifth frame of play; with bWide the display switches to 1360
  // wide on the tenth. The picture is the lower part of the screen: the panel and the HUD.
  void Check(const char* pReference, bool bWide) {
    Shot shot;
    ASSERT_TRUE(NewShot(pReference, shot));
    SteadyBackend* pBackend = nullptr;
    // The offscreen display keeps the drawing surface it was made with: a wide run makes it wide from the start.
    NewGamePace pace;
    if (bWide) pace.iBackendWidth = 1360;
    int iWidth = -1;
    // The size of the game's screen, which holds the HUD: it follows the switch with the game window.
    int iScreenWidth = -1;
    int iScreenHeight = -1;
    MGBottomHUD::EPanel ePanel = MGBottomHUD::kPopulation;
    const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
      if (iFrame == 5) {
        TWindowManager::GetInstance()->GetScript()->DoLuaString(
            "Select(\"Fernia\") DisplayInformation(\"quest_element_end_text\", \"backgrounds/dialog/vignette_fee\", "
            "\"Q01_first_harvest\", 12, \"\", false)");
      }
      if (iFrame == 10 && bWide) {
        // The switch of the options window, on a display that offers both sizes.
        pBackend->OfferDisplayModes({{1024, 768}, {1360, 768}});
        MGSettings::ProbeDisplayModes(pBackend);
        MGSettings::GetInstance()->ToggleResolution(1, false);
      }
      if (iFrame == 90) {
        iWidth = MGSettings::GetScreenWidth();
        // Reached as the game reaches it: through its hook.
        if (auto* pHUD = dynamic_cast<MGBottomHUD*>(MGIBottomHUD::Get())) {
          ePanel = pHUD->GetPanel();
          iScreenWidth = pHUD->GetParent()->GetWindowWidth();
          iScreenHeight = pHUD->GetParent()->GetWindowHeight();
        }
        HideWhatMovesByItself(true);
        pBackend->CaptureThisFrame(shot.m_sNative);
      }
      return iFrame == 91;
    }, &pBackend, pace);
    if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
    ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
    // The fixture's display offers the 1360-wide mode: a game that did not take it is a fault, not a skip.
    if (bWide) {
      ASSERT_EQ(iWidth, 1360) << "the wide screen was not taken\n" << ReadLog();
    }
    EXPECT_EQ(ePanel, MGBottomHUD::kCharacterSheet);
    EXPECT_EQ(iScreenWidth, iWidth);
    EXPECT_EQ(iScreenHeight, 768);
    ExpectLooksLike(shot, TRect(0, 440, iWidth, 768));
  }
};

} // namespace

TEST_F(BottomHUDAcceptanceTest, FerniasSheetUnderAMessageLooksAsItsReference) { Check("bottom_hud_1024.png", false); }

TEST_F(BottomHUDAcceptanceTest, OnTheWideScreenTheHUDStandsCentredAsItsReference) {
  Check("bottom_hud_1360.png", true);
}
