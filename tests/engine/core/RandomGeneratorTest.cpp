#include <gtest/gtest.h>

#include "engine/core/HX2DRandomGenerator.h"
#include "sdk/core/TRandom.h"

// Start-up makes the generator and shutdown drops it; making it again (a second game in one run) replaces the old
// one instead of leaving a stale pointer behind.
TEST(RandomGeneratorTest, LivesFromInitToRelease) {
  InitRandomGenerator();
  ASSERT_NE(g_pRandom, nullptr);
  float f = g_pRandom->RandFloat();
  EXPECT_GE(f, 0.f);
  EXPECT_LT(f, 1.f);

  InitRandomGenerator();
  ASSERT_NE(g_pRandom, nullptr);
  EXPECT_GE(g_pRandom->RandRange(3, 5), 3);

  ReleaseRandomGenerator();
  EXPECT_EQ(g_pRandom, nullptr);
  ReleaseRandomGenerator();
  EXPECT_EQ(g_pRandom, nullptr);
}
