// The banquet and end-of-quest message on a manual clock: its fade-in, stay and fade-out, the fade-in that waits
// while the game is not playing, the sparkles and how they follow a change of screen size.
#include <gtest/gtest.h>

#include "engine/fx/HX2DFx.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGBanquetAndEndQuestWindow.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/ui/PlayingGameFixture.h"

namespace {

// Drives the message window by hand-fed ticks instead of real time, so each test decides exactly
// how far the fade has gone. SetUp opens a one-window layout through the window manager and keeps
// the instance the tests then act on. A test gives it text with DisplayText, advances it with Run
// or a single Tick, and reads back state, alpha and sparkles.
class BanquetWindowTest : public PlayingGameTest {
 protected:
  void SetUp() override {
    PlayingGameTest::SetUp();
    // The type has to be registered before DoModal, which builds the window from the type name in
    // the layout.
    TWindowManager::GetInstance()->AddWindowType("BanquetAndEndQuestWindow", MGBanquetAndEndQuestWindow::Factory);
    // The two times are in seconds while Tick takes milliseconds: 1000 ms of fade each way around
    // a 2000 ms stay.
    WriteUserFile("user:ui/banquet.lua",
                  "return { type = 'Window', name = 'top', { type = 'BanquetAndEndQuestWindow', name = 'banquet', "
                  "w = 1024, h = 568, translate = false, size = 30, fading_time = 1, stay_time = 2 } }");
    ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/banquet.lua"));
    m_pWindow = MGBanquetAndEndQuestWindow::GetInstance();
    ASSERT_NE(m_pWindow, nullptr);
  }

  // Advances in whole 50 ms ticks, rounding a partial one up: 500 gives ten ticks, 120 gives
  // three. The 0.01 margin keeps float error from adding a tick.
  void Run(float fMs) {
    for (float t = 0.f; t < fMs - 0.01f; t += 50.f) m_pWindow->Tick(50.f);
  }

  MGBanquetAndEndQuestWindow* m_pWindow = nullptr;
};

} // namespace

TEST_F(BanquetWindowTest, TheMessageFadesInStaysAndFadesOut) {
  EXPECT_EQ(m_pWindow->GetAlpha(), 0.f);
  EXPECT_FALSE(m_pWindow->HitTest(TPoint(10, 10)));  // the game below keeps the pointer
  ASSERT_EQ(m_pWindow->DisplayText("A new villager!"), 0);
  EXPECT_EQ(m_pWindow->GetText(), "A new villager!");
  EXPECT_EQ(m_pWindow->GetSparkleCount(), 6u);
  struct Step {
    float fMs;
    int iState;
    float fAlpha;
  };
  // Each duration adds to the ones before, so the checks fall at 500, 1000, 2900, 3100, 3500 and
  // 4100 ms. At 3100 the fade-out is 100 ms old, hence alpha 0.9.
  const Step kSteps[] = {
      {500.f, MGBanquetAndEndQuestWindow::kFadingIn, 0.5f},
      {500.f, MGBanquetAndEndQuestWindow::kStaying, 1.f},
      {1900.f, MGBanquetAndEndQuestWindow::kStaying, 1.f},
      {200.f, MGBanquetAndEndQuestWindow::kFadingOut, 0.9f},
      {400.f, MGBanquetAndEndQuestWindow::kFadingOut, 0.5f},
      {600.f, MGBanquetAndEndQuestWindow::kIdle, 0.f},
  };
  float fTotal = 0.f;
  for (const Step& step : kSteps) {
    Run(step.fMs);
    fTotal += step.fMs;
    SCOPED_TRACE(fTotal);
    EXPECT_EQ(m_pWindow->GetState(), step.iState);
    // One 50 ms tick moves alpha by 0.05, so the tolerance allows a single tick of difference.
    EXPECT_NEAR(m_pWindow->GetAlpha(), step.fAlpha, 0.06f);
  }
  EXPECT_EQ(m_pWindow->GetSparkleCount(), 0u);
}

TEST_F(BanquetWindowTest, TheFadeInWaitsWhileTheGameIsNotPlaying) {
  MGGame::GetInstance()->SetGameState(GameState::MAP);
  ASSERT_EQ(m_pWindow->DisplayText("Feast!"), 0);
  // Long enough for the whole fade-in and stay, had the fade not been held.
  Run(3000.f);
  EXPECT_EQ(m_pWindow->GetState(), MGBanquetAndEndQuestWindow::kFadingIn);
  EXPECT_EQ(m_pWindow->GetAlpha(), 0.f);
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  Run(1000.f);
  EXPECT_EQ(m_pWindow->GetState(), MGBanquetAndEndQuestWindow::kStaying);
  // A second message starts again from the fade-in; the first one's sparkles stay until they end.
  ASSERT_EQ(m_pWindow->DisplayText("Again"), 0);
  EXPECT_EQ(m_pWindow->GetState(), MGBanquetAndEndQuestWindow::kFadingIn);
  EXPECT_EQ(m_pWindow->GetAlpha(), 0.f);
  EXPECT_EQ(m_pWindow->GetSparkleCount(), 12u);
}

TEST_F(BanquetWindowTest, AnEmptyTextIsRefusedAndChangesNothing) {
  EXPECT_EQ(m_pWindow->DisplayText(""), 1);
  EXPECT_NE(ReadLog().find("sText != \"\""), str::npos);
  EXPECT_EQ(m_pWindow->GetState(), MGBanquetAndEndQuestWindow::kIdle);
  EXPECT_EQ(m_pWindow->GetSparkleCount(), 0u);
}

TEST_F(BanquetWindowTest, SparklesSitOnTheTextBoundsAndFollowTheScreenWidth) {
  MGSettings::SetScreenSizeForTests(1360, 768);
  m_pWindow->Tick(1.f);
  ASSERT_EQ(m_pWindow->GetWindowWidth(), 1360);
  ASSERT_EQ(m_pWindow->GetWindowHeight(), 568);
  ASSERT_EQ(m_pWindow->DisplayText("The festival begins"), 0);
  const TRect bounds = m_pWindow->GetTextBounds();
  const int iMiddle = bounds.left + (bounds.right - bounds.left) / 2;
  // The order matters, since sparkles are compared by index: left corners, right corners, then the
  // middle of the top and bottom edges.
  const TVec2 kExpected[] = {{float(bounds.left), float(bounds.top)},  {float(bounds.left), float(bounds.bottom)},
                             {float(bounds.right), float(bounds.top)}, {float(bounds.right), float(bounds.bottom)},
                             {float(iMiddle), float(bounds.top)},      {float(iMiddle), float(bounds.bottom)}};
  size_t i = 0;
  for (const auto& pFx : m_pWindow->GetSparkles()) EXPECT_EQ(pFx->GetOffset(), kExpected[i++]);
  MGSettings::SetScreenSizeForTests(1024, 768);
  m_pWindow->Tick(1.f);
  EXPECT_EQ(m_pWindow->GetWindowWidth(), 1024);
  i = 0;
  for (const auto& pFx : m_pWindow->GetSparkles()) {
    // The text is centred, so it moves by half the width change: (1360 - 1024) / 2 = 168 to the
    // left, with the height unchanged.
    EXPECT_EQ(pFx->GetOffset(), TVec2(kExpected[i].x - 168.f, kExpected[i].y));
    ++i;
  }
}
