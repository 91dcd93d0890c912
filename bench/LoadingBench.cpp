// Loading the sample level, headless, through every stage the game window runs (goal: at most 0.5 s in all), with
// each stage's share; the map's 40 pictures alone, from their files to textures; and one frame of the loaded
// village with its eight villagers (bench/VillagersBench.cpp sets the same level emptied of them beside 255).
//
// The stages are run as the game window runs them, one after the other (bench/SampleLevel.h). A run whose level
// does not come out whole (no map) is reported as an error, not measured.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/SampleLevel.h"
#include "game/play/MGGame.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"

namespace {

using bench::LoadSampleLevel;
using bench::Program;

const int kStages = bench::kLevelStages;

void BM_LoadSampleLevel(benchmark::State& state) {
  Program();
  std::array<double, kStages> times{};
  for (auto _ : state) {
    const str sWhy = LoadSampleLevel(times);
    MGGame::DestroyInstance();
    if (!sWhy.empty()) {
      state.SkipWithError(sWhy.c_str());
      return;
    }
  }
  double fTotal = 0;
  for (double t : times) fTotal += t;
  for (int iStage = kStages - 1; iStage >= 1; --iStage) {
    state.counters[lw::Format("stage%d_share", iStage)] = fTotal > 0 ? times[iStage] / fTotal : 0.0;
  }
  state.counters["load_ms"] =
      benchmark::Counter(fTotal * 1000.0 / static_cast<double>(state.iterations()), benchmark::Counter::kDefaults);
}
BENCHMARK(BM_LoadSampleLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

// The map's pictures, from their files to textures on the headless device, as the tiles load them; each is let go
// after the pass, so every pass decodes them again.
void BM_MapPicturesToTextures(benchmark::State& state) {
  Program();
  TRenderer* pRenderer = TRenderer::GetInstance();
  if (!pRenderer) {
    state.SkipWithError("the platform has no renderer");
    return;
  }
  std::vector<str> vPaths;
  for (int iRow = 0; iRow <= 4; ++iRow) {
    for (int iColumn = -2; iColumn <= 5; ++iColumn) {
      vPaths.push_back(lw::Format("backgrounds/tiles/t_%d_%d.png", iColumn, iRow));
    }
  }
  for (auto _ : state) {
    std::vector<std::shared_ptr<TTexture>> vTextures;
    for (const str& sPath : vPaths) {
      vTextures.push_back(TTexture::Get(sPath));
      if (!vTextures.back()) {
        state.SkipWithError((sPath + " is missing: the build makes it (target bw_art)").c_str());
        return;
      }
      benchmark::DoNotOptimize(vTextures.back()->GetHandle(pRenderer->GetDevice()));
    }
  }
  state.counters["pictures"] = static_cast<double>(vPaths.size());
}
BENCHMARK(BM_MapPicturesToTextures)->Unit(benchmark::kMillisecond);

void BM_FrameOfTheNewVillage(benchmark::State& state) {
  Program();
  std::array<double, kStages> times{};
  const str sWhy = LoadSampleLevel(times);
  if (!sWhy.empty()) {
    MGGame::DestroyInstance();
    state.SkipWithError(sWhy.c_str());
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  for (auto _ : state) {
    // A frame of the game window's 33 ms tick.
    Program().Backend()->Advance(33);
    if (pGame->Update() != 0) {
      state.SkipWithError("a frame failed");
      break;
    }
  }
  MGGame::DestroyInstance();
}
BENCHMARK(BM_FrameOfTheNewVillage)->Unit(benchmark::kMicrosecond);

} // namespace
