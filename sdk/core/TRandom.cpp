#include "sdk/core/TRandom.h"

namespace {

const uint64_t kMultiplier = 6364136223846793005ULL;
// One fixed stream for every generator; only the seed picks the position in it.
const uint64_t kStream = 54u;
const uint32_t kDefaultSeed = 42u;

} // namespace

TRandom::TRandom() : m_uState(0), m_uInc(1) { Seed(kDefaultSeed); }

void TRandom::Seed(uint32_t seed) {
  m_uState = 0;
  m_uInc = (kStream << 1u) | 1u;
  Next();
  m_uState += seed;
  Next();
}

uint32_t TRandom::Next() {
  uint64_t old = m_uState;
  m_uState = old * kMultiplier + m_uInc;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int TRandom::RandRange(int lo, int hi) {
  if (hi <= lo) return lo;
  // The span can be up to 2^32 values; computed in 64 bits so INT_MIN..INT_MAX does not overflow.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo)) + 1u;
  uint32_t r;
  if (span > UINT32_MAX) {
    r = Next();
  } else {
    // Draws below 2^32 mod span would make the low values more likely than the others; they are drawn again.
    const uint32_t bound = static_cast<uint32_t>(span);
    const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    do {
      r = Next();
    } while (r < threshold);
    r %= bound;
  }
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r));
}

float TRandom::RandFloat() {
  // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}
