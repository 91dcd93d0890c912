#ifndef SDK_CORE_TRANDOM_H
#define SDK_CORE_TRANDOM_H

#include <cstdint>

// The game's random generator: a PCG32 (64-bit state, 32-bit output), so a seed always gives the same sequence on
// every machine and build.
class TRandom {
public:
  // Seeded with a fixed value until Seed is called.
  TRandom();

  void Seed(uint32_t seed);
  // A whole number from lo to hi, both included, every value equally likely. hi < lo gives lo.
  int RandRange(int lo, int hi);
  // A number in [0, 1).
  float RandFloat();
  // The next raw 32-bit output.
  uint32_t Next();

private:
  uint64_t m_uState;
  uint64_t m_uInc;
};

#endif // SDK_CORE_TRANDOM_H
