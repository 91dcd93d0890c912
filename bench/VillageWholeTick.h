#ifndef BENCH_VILLAGEWHOLETICK_H
#define BENCH_VILLAGEWHOLETICK_H

namespace bench {

// Set in the environment of the bench program started again by BM_VillageWholeTick, to the number of villagers:
// the program then plays that village headless and prints its figures instead of running benchmarks.
extern const char* const kWholeTickVariable;

// The whole program headless: a new game, the welcome answered, the village grown to iVillagers (8: the sample's
// own), and its ticks counted (bench/VillageWholeTick.cpp). Returns the process's exit status.
int RunWholeTick(int iVillagers);

} // namespace bench

#endif // BENCH_VILLAGEWHOLETICK_H
