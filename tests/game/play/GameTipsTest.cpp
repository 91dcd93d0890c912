// The chance of a random event after loading, as it grows with the time spent away.
#include <gtest/gtest.h>

#include "game/play/MGGame.h"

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

} // namespace
