#ifndef BENCH_VILLAGEINWINDOW_H
#define BENCH_VILLAGEINWINDOW_H

namespace bench {

// Set in the environment of the bench program started again by BM_VillageLifeInAWindow, to the number of
// villagers: the program then plays that village in a window and prints its figures instead of running benchmarks.
extern const char* const kVillageInWindowVariable;

// The whole program in an SDL window: a new game, the village grown to iVillagers (8: the sample's own), and a
// minute of its frames counted (bench/VillageInWindow.cpp). Returns the process's exit status.
int RunVillageInWindow(int iVillagers);

} // namespace bench

#endif // BENCH_VILLAGEINWINDOW_H
