#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/NewGameInWindow.h"

int main(int argc, char** argv) {
  // Started again by a bench that needs a process of its own.
  if (std::getenv(bench::kNewGameInWindowVariable)) return bench::RunNewGameInWindow();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
