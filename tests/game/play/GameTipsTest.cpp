// The chance of a random event after loading, as it grows with the time spent away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGRandom.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/play/MGTips.h"
#include "sdk/core/TRandom.h"

namespace {

TEST(EventChanceAfterLoading, GrowsFromTheMinimumToTheMaximumOverItsTimeAndStaysThere) {
  const double kDay = 86400.0;
  struct Case {
    float fMin, fMax;
    double dTimeToMax, dAway;
    float fChance;
  };
  const Case cases[] = {
      {10.f, 50.f, kDay, kDay / 2, 30.f},  // half a day of one: half way
      {10.f, 50.f, kDay, 0.0, 10.f},
      {10.f, 50.f, kDay, 3 * kDay, 50.f},  // past the time: the maximum
      {10.f, 50.f, 0.0, 60.0, 50.f},       // no time to the maximum: the maximum at once
      {10.f, 50.f, -5.0, 60.0, 50.f},
      {0.f, 0.f, kDay, kDay, 0.f},         // 0 never picks (the draw is compared strictly)
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MGGame::EventChanceAfterLoading(c.fMin, c.fMax, c.dTimeToMax, c.dAway), c.fChance, 1e-4f)
        << c.dAway << " s away of " << c.dTimeToMax;
  }
}

// The buttons the tips make blink, in order.
class BlinkLog : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override {
    m_vBlinks.push_back(sButton + (bLoop ? " loop" : ""));
    return 0;
  }
  void HighlightText(const str&, float) override {}
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }
  std::vector<str> m_vBlinks;
};

// The shop's and the spirit's countdowns: a random whole number of seconds between the idle warning's bounds,
// counted only while their reason holds, pointing to their tip and blinking their buttons when they run out.
TEST(GameTips, TheShopAndSpiritCountdownsPointToTheirTipsAndTheLastObjectCleanedTakesTheShopTipBack) {
  // The countdowns are timers, named in the registry's timer class.
  HX2DObjectManager::CreateInstance();
  ASSERT_EQ(HX2DObjectManager::RegisterClass(Class::HX2D_TIMER, "Timer"), 0);
  MGGame game;
  BlinkLog hud;
  game.SetBottomHUD(&hud);
  MGTuning::Get()->m_iIdleWarnMinTime = 10;
  MGTuning::Get()->m_iIdleWarnMaxTime = 10;
  MGRandom::Services().Seed(7);
  MGTips& tips = game.GetGameTips();

  tips.UpdateShopTip(60000.f);  // nothing to clean: no countdown
  EXPECT_EQ(tips.GetShopTipTimer(), nullptr);
  tips.SetShopObjectCleanable("SO_lantern_string", true);
  tips.UpdateShopTip(0.f);
  ASSERT_NE(tips.GetShopTipTimer(), nullptr);
  EXPECT_FLOAT_EQ(tips.GetShopTipTimer()->GetTimeLeft(), 10.f);
  tips.UpdateShopTip(10000.f);
  EXPECT_EQ(tips.GetTipToShow(), "TIP_shop");
  EXPECT_EQ(tips.GetShopTipTimer(), nullptr);
  EXPECT_EQ(hud.m_vBlinks, (std::vector<str>{"fee", "boutique"}));
  tips.SetShopObjectCleanable("SO_lantern_string", false);
  EXPECT_EQ(tips.GetTipToShow(), "");

  hud.m_vBlinks.clear();
  tips.StartSpiritTip();
  EXPECT_EQ(tips.GetTipToShow(), "TIP_spirit");
  tips.ClearTipToShow();
  tips.StartSpiritTip();  // still counting: nothing again
  EXPECT_EQ(tips.GetTipToShow(), "");
  tips.Update(10000.f);
  tips.StartSpiritTip();
  EXPECT_EQ(tips.GetTipToShow(), "TIP_spirit");
  EXPECT_EQ(hud.m_vBlinks, (std::vector<str>{"fee", "fee"}));
  game.SetBottomHUD(nullptr);
  HX2DObjectManager::DeleteAll();
  HX2DObjectManager::DestroyInstance();
}

} // namespace
