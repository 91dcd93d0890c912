#ifndef BENCH_PROGRAMLOADS_H
#define BENCH_PROGRAMLOADS_H

#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace bench {

// Set in the environment of the bench program started again by the benches of bench/ProgramLoadsBench.cpp: the
// program then plays the plan named (kPlan...) in the user folder named (kProgramLoadsFolderVariable), headless or
// in an SDL window (kProgramLoadsWindowVariable set to 1), and prints its figures instead of running benchmarks.
extern const char* const kProgramLoadsVariable;
extern const char* const kProgramLoadsFolderVariable;
extern const char* const kProgramLoadsWindowVariable;
// A data folder laid over the game's (kProgramLoadsLevelVariable, optional): where "prepare" of a village grown past
// the sample's writes a level whose "New game" starts with as many villagers.
extern const char* const kProgramLoadsLevelVariable;

// The plans. The folder is a player's, made by kPlanPrepare before any other:
//   "prepare <villagers>"  a tribe, then a new game of the sample village, its lessons left, the village grown to
//                          that many villagers at their jobs (8: the sample's own), played three seconds and saved:
//                          the main menu offers "Continue" from then on. With a level folder and a count other
//                          than the sample's 8, it also writes there the sample level's "config/init.cfg" with the
//                          grown village's villagers past the eighth added, idle: "New game" over that folder starts
//                          as many villagers (the sample's own 8 among them, none at a job).
//   "new_game"             from the main menu, "New game" until the first frame of play, back to the menu, and
//                          "New game" again: two loads.
//   "continue"             from the main menu, "Continue" until the first frame of play: one load.
extern const char* const kPlanPrepare;
extern const char* const kPlanNewGame;
extern const char* const kPlanContinue;
// The villagers the sample level starts with: a village of as many is the sample's own, not grown.
const int kSampleVillagers = 8;

// What one load cost, from the click in the menu to the first frame of play drawn and shown.
struct LoadFigures {
  double m_fWallMs = 0.0;
  // The program's own thread (where the game loads) over the same span.
  double m_fCpuMs = 0.0;
  // The longest frame of the loading, by the wall clock and by the program's thread.
  double m_fLongestWallMs = 0.0;
  double m_fLongestCpuMs = 0.0;
  int m_iFrames = 0;
  // The process's page faults (every thread's) from the click on; a fault is the first touch of a page of fresh
  // memory (4 KiB, or 2 MiB for a huge page).
  long m_lFaults = 0;
  // Fresh memory, from the faults: each of a huge page counts its 2 MiB.
  double m_fFreshMiB = 0.0;
  // What the process holds more at the first frame of play than at the click.
  double m_fResidentMiB = 0.0;
};

// The program in a process of its own (this bench program started again) playing sPlan in sUserFolder, with
// sLevelFolder laid over the game's data when not empty; its loads' figures in vLoads. False, the bench stopped with
// the reason, when the run failed.
bool RunProgramLoads(benchmark::State& state, const std::string& sPlan, const std::string& sUserFolder,
                     const std::string& sLevelFolder, bool bWindow, std::vector<LoadFigures>& vLoads);

// The run itself, in the process started again (BenchMain): prints one line "loads <n>" followed by n groups of the
// figures of LoadFigures in their order, or "error <why>". Returns the process's exit status.
int RunProgramLoadsHere(const char* sPlan, const char* sUserFolder, const char* sLevelFolder, bool bWindow);

} // namespace bench

#endif // BENCH_PROGRAMLOADS_H
