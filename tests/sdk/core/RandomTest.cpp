/*
 * Pins down the random generator's output: exact raw values for a known seed, then the properties
 * of the integer and float draws built on it. Each test makes its own generators and shares no
 * state with the others. Seeds are fixed or left at the default start, so even the statistical
 * checks give the same result on each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "sdk/core/TRandom.h"

namespace {

// Takes the generator by reference, so each call moves the caller's sequence on by n values.
std::vector<uint32_t> Draw(TRandom& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Next());
  return out;
}

TEST(RandomTest, IsThePcg32Sequence) {
  // The published PCG32 reference outputs for state 42 on stream 54.
  TRandom r;
  r.Seed(42);
  EXPECT_EQ(Draw(r, 6), (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu,
                                               0xcbed606eu}));
}

TEST(RandomTest, SameSeedSameSequence) {
  TRandom a, b;
  EXPECT_EQ(Draw(a, 50), Draw(b, 50)) << "default-constructed generators start alike";

  a.Seed(1234);
  std::vector<uint32_t> first = Draw(a, 50);
  // Puts b 57 draws in, so the match below can only come from reseeding.
  Draw(b, 7);
  b.Seed(1234);
  EXPECT_EQ(Draw(b, 50), first) << "Seed restarts the sequence whatever came before";

  TRandom c;
  c.Seed(1235);
  EXPECT_NE(Draw(c, 50), first);

  // The drawing functions stay deterministic too.
  a.Seed(99);
  b.Seed(99);
  // Alternating the two calls also shows that neither leaves the generators out of step for the
  // next.
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(a.RandRange(-5, 1000), b.RandRange(-5, 1000));
    ASSERT_EQ(a.RandFloat(), b.RandFloat());
  }
}

TEST(RandomTest, RandRangeIncludesBothBoundsAndNothingElse) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {{0, 0}, {0, 1}, {1, 6}, {-3, 3}, {-10, -7}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
  TRandom r;
  r.Seed(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = r.RandRange(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
      seen.insert(v);
    }
    // For -10..-7 this expects -7 + 10 + 1 = 4 distinct values.
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.hi) - c.lo + 1)
        << "every value of a small range comes up";
  }
}

TEST(RandomTest, RandRangeEdgeRanges) {
  TRandom r;
  EXPECT_EQ(r.RandRange(5, 2), 5) << "a reversed range gives its low bound";
  EXPECT_EQ(r.RandRange(INT_MAX, INT_MIN), INT_MAX);

  bool bNegative = false, bPositive = false;
  for (int i = 0; i < 200; ++i) {
    int v = r.RandRange(INT_MIN, INT_MAX);
    bNegative = bNegative || v < 0;
    bPositive = bPositive || v > 0;
  }
  EXPECT_TRUE(bNegative && bPositive) << "the full int range is drawn without overflow";
}

TEST(RandomTest, RandRangeIsUnbiasedOnAnAwkwardSpan) {
  // A span of 3 * 2^30 values: a plain modulo would make the lower third twice as likely as the rest.
  TRandom r;
  r.Seed(3);
  const int kLo = INT_MIN, kHi = (1 << 30) - 1; // kHi - kLo + 1 == 3 * 2^30
  const long long kThird = 1LL << 30;
  int lowThird = 0;
  const int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) {
    // Widened before subtracting: the offset reaches 3 * 2^30 - 1, which overflows a 32-bit int.
    long long offset = static_cast<long long>(r.RandRange(kLo, kHi)) - kLo;
    if (offset < kThird) ++lowThird;
  }
  // Expects 10000 within 1000; a plain modulo would land near 15000.
  EXPECT_NEAR(lowThird, kDraws / 3, kDraws / 30);
}

TEST(RandomTest, RandFloatStaysInUnitInterval) {
  TRandom r;
  r.Seed(11);
  // Starting at the opposite ends lets the first draw replace both.
  float lo = 1.f, hi = 0.f;
  for (int i = 0; i < 100000; ++i) {
    float f = r.RandFloat();
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 1.f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  // About 100 of the 100000 draws should fall below 0.001.
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

} // namespace
