// The sample village left with its save and continued a day later, through the whole program twice on the same
// player folder: the day is played while the game loads, and the village drawn then looks as its reference. To make
// the reference again: BW_UPDATE_REFERENCE=1 build/tests/game_app_tests --gtest_filter='AwayDayAcceptanceTest.*',
// look at tests/data/game/village_a_day_later.png and commit it.
#include <gtest/gtest.h>

#include <ctime>

#include "game/world/MGDepletableSource.h"
#include "game/world/MGFoodStocks.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TWallClock.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

// 14 December 2026, noon: when the village is left.
std::time_t SavedAt() {
  std::tm tmNoon = {};
  tmNoon.tm_year = 126;
  tmNoon.tm_mon = 11;
  tmNoon.tm_mday = 14;
  tmNoon.tm_hour = 12;
  tmNoon.tm_isdst = -1;
  return std::mktime(&tmNoon);
}

class AwayDayAcceptanceTest : public NewGameTest {
 protected:
  void TearDown() override {
    lw::ResetWallClock();
    NewGameTest::TearDown();
  }
};

TEST_F(AwayDayAcceptanceTest, TheVillageADayLaterLooksAsItsReference) {
  // The first run: a new game of the tribe the run founds, Pip on the sweep with its last pile gone, Burdock gathering, the reserve
  // under the stop quantity, and the village saved as the game's "save" message saves it.
  lw::SetWallClock(SavedAt());
  bool bSaved = false;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame == 1) {
      TScript* pScript = TWindowManager::GetInstance()->GetScript();
      EXPECT_TRUE(pScript->DoLuaString(
          "assert(ForceQuestElement('QE02_sweep', 'Pip') == 0) "
          "assert(ForceQuestElement('QE_gather_food', 'Burdock') == 0) "
          "GainFood(3 - GetFoodReserveValue())"));
      auto* pLeaves =
          dynamic_cast<MGDepletableSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_leaf_piles"));
      EXPECT_NE(pLeaves, nullptr);
      if (pLeaves) pLeaves->SetCurrentStock(0.f);
    }
    if (iFrame == 2) bSaved = TWindowManager::GetInstance()->GetScript()->DoLuaString("SendMessage('save')");
    return iFrame == 3;
  });
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_TRUE(bSaved) << ReadLog();
  ASSERT_TRUE(TFile::Exists(MGSettings::GetInstance() ? MGSettings::GetInstance()->GetSaveFileName()
                                                      : str("user:tribe0000.mgsav")))
      << ReadLog();

  // The second run, a day later: "Continue" plays the day while it loads.
  lw::SetWallClock(SavedAt() + 86400);
  Shot shot;
  ASSERT_TRUE(NewShot("village_a_day_later.png", shot));
  SteadyBackend* pBackend = nullptr;
  double dTimeAway = 0.0;
  float fReserve = 0.f;
  ASSERT_TRUE(PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    if (iFrame == 0) {
      dTimeAway = MGGame::GetInstance()->GetTimeAway();
      fReserve = MGFoodStocks::GetInstance()->GetFoodReserveValue();
    }
    if (iFrame == 20) {
      HideWhatMovesByItself(false);
      pBackend->CaptureThisFrame(shot.m_sNative);
    }
    return iFrame == 21;
  }, &pBackend, NewGamePace{900, false, 1024, true}));
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_EQ(dTimeAway, 86400.0);
  EXPECT_GE(fReserve, 8.f);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  ExpectLooksLike(shot);
}

} // namespace
