// How the time away is cut into steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/play/MGGame.h"

namespace {

TEST(GameAwayTest, TheTimeAwayIsPlayedInAboutTwoThousandEqualSteps) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    double dTimeAway;
    float fFactor;
    int iSteps;
    float fStepMs;
    double dTotalMs;
  } cases[] = {
      {100.0, 1.f, 95, 1050.f, 100000.0},
      {86400.0, 1.f, 1954, 44200.f, 86400000.0},
      // A week and more plays as a week.
      {604800.0, 1.f, 1993, 303400.f, 604800000.0},
      {30 * 86400.0, 1.f, 1993, 303400.f, 604800000.0},
      // The factor scales the step and the total, never the number of steps.
      {100.0, 0.5f, 95, 525.f, 50000.0},
      {30 * 86400.0, 0.5f, 1993, 151700.f, 302400000.0},
      {1.0, 1.f, 0, 0.f, 0.0},
      // No time away, a clock set back, no number, a factor that stops time: no step at all.
      {0.0, 1.f, 0, 0.f, 0.0},
      {-3600.0, 1.f, 0, 0.f, 0.0},
      {kNaN, 1.f, 0, 0.f, 0.0},
      {kInfinity, 1.f, 0, 0.f, 0.0},
      {100.0, 0.f, 0, 0.f, 0.0},
      {100.0, -1.f, 0, 0.f, 0.0},
      {100.0, static_cast<float>(kNaN), 0, 0.f, 0.0},
      // A factor whose step has no float length (a hostile save's): no step either.
      {100.0, std::numeric_limits<float>::max(), 0, 0.f, 0.0},
  };
  for (const Case& c : cases) {
    const MGGame::AwaySteps steps = MGGame::ComputeAwaySteps(c.dTimeAway, c.fFactor);
    EXPECT_EQ(steps.m_iSteps, c.iSteps) << c.dTimeAway << " s x " << c.fFactor;
    if (c.iSteps == 0) continue;
    EXPECT_FLOAT_EQ(steps.m_fStepMs, c.fStepMs) << c.dTimeAway << " s x " << c.fFactor;
    EXPECT_DOUBLE_EQ(steps.m_dTotalMs, c.dTotalMs) << c.dTimeAway << " s x " << c.fFactor;
    // The steps never play more than the time away.
    EXPECT_LE(steps.m_iSteps * static_cast<double>(steps.m_fStepMs), c.dTotalMs * (1 + 1e-6));
  }
}

} // namespace
