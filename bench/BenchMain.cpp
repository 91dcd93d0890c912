/*
 * Picks the process's job from its environment: the first variable found set, in the order tested,
 * runs its job and gives the exit code; with none set, the registered benchmarks run.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/NewGameInWindow.h"
#include "bench/ProgramLoads.h"
#include "bench/StartUpInWindow.h"
#include "bench/VillageInWindow.h"
#include "bench/VillageWholeTick.h"

int main(int argc, char** argv) {
  // Started again by a bench that needs a process of its own.
  if (std::getenv(bench::kNewGameInWindowVariable)) return bench::RunNewGameInWindow();
  if (const char* sMode = std::getenv(bench::kStartUpVariable)) {
    return bench::RunStartUpInWindow(sMode, std::getenv(bench::kStartUpFolderVariable));
  }
  if (const char* sPlan = std::getenv(bench::kProgramLoadsVariable)) {
    const char* sWindow = std::getenv(bench::kProgramLoadsWindowVariable);
    // Folder and level are null when unset; only the exact value "1" makes the last argument true.
    return bench::RunProgramLoadsHere(sPlan, std::getenv(bench::kProgramLoadsFolderVariable),
                                      std::getenv(bench::kProgramLoadsLevelVariable),
                                      sWindow && std::strcmp(sWindow, "1") == 0);
  }
  if (const char* sVillagers = std::getenv(bench::kVillageInWindowVariable)) {
    // Text that doesn't start with a number becomes 0 here.
    return bench::RunVillageInWindow(std::atoi(sVillagers));
  }
  if (const char* sVillagers = std::getenv(bench::kWholeTickVariable)) return bench::RunWholeTick(std::atoi(sVillagers));
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so a misspelt one is still there and ends
  // the run before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
