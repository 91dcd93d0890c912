#ifndef BENCH_BENCHSAMPLELEVEL_H
#define BENCH_BENCHSAMPLELEVEL_H

#include "sdk/core/Types.h"

namespace lw {
class HeadlessBackend;
}

// The headless program every bench of the sample level runs in, made once for the whole bench program, with its
// clock.
lw::HeadlessBackend* BenchSampleLevelBackend();
// A new game object with the sample level loaded through every stage the game window runs; "" when the level came
// out whole, else what went wrong. The game object stays for the caller to play and delete.
str BenchLoadSampleLevel();

#endif // BENCH_BENCHSAMPLELEVEL_H
