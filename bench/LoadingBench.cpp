// Loading the sample level, headless, through every stage the game window runs (goal: at most 0.5 s in all), with
// each stage's share; the map's 40 pictures alone, from their files to textures; and one frame of the loaded
// village with its eight villagers (bench/VillagersBench.cpp sets the same level emptied of them beside 255).
//
// The stages are run as the game window runs them, one after the other (bench/SampleLevel.h). A run whose level
// does not come out whole (no map) is reported as an error, not measured.
//
// Beside them, what the player meets: BM_NewGameInAWindow plays the whole program in an SDL window on the wall
// clock, in a process of its own (bench/NewGameInWindow.h), from the click on "New game" to the first frame of
// play (goal 0.5 s), with the longest frame of the loading (goal about 50 ms). The window is the one the
// environment gives SDL: SDL_VIDEODRIVER=offscreen, or an X display. BM_StartUpToTheMenu, the same way, from a
// new process's start to the first frame presented that shows the whole main menu (goal at most 300 ms), the program
// started as its main() starts it (bench/StartUpInWindow.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/NewGameInWindow.h"
#include "bench/SampleLevel.h"
#include "bench/StartUpInWindow.h"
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

void BM_NewGameInAWindow(benchmark::State& state) {
  double fLongest = 0.0, fFrames = 0.0, fCpu = 0.0, fLongestPlay = 0.0, fLongestPlayCpu = 0.0, fAllPlayCpu = 0.0;
  double fCopiesLeft = 0.0;
  for (auto _ : state) {
    char sLine[512];
    if (!bench::RunInAWindow(state, str(bench::kNewGameInWindowVariable) + "=new_game", sLine)) return;
    double fNewGame = 0.0, fFrame = 0.0, fThreadCpu = 0.0, fPlay = 0.0, fPlayCpu = 0.0, fSumPlayCpu = 0.0;
    int iFrames = 0;
    unsigned uLeft = 0;
    if (std::sscanf(sLine, "new_game %lf %lf %d %lf %lf %lf %lf %u", &fNewGame, &fFrame, &iFrames, &fThreadCpu, &fPlay,
                    &fPlayCpu, &fSumPlayCpu, &uLeft) != 8) {
      state.SkipWithError(sLine);
      return;
    }
    state.SetIterationTime(fNewGame / 1000.0);
    fLongest = std::max(fLongest, fFrame);
    fFrames += iFrames;
    fCpu += fThreadCpu;
    fLongestPlay = std::max(fLongestPlay, fPlay);
    fLongestPlayCpu = std::max(fLongestPlayCpu, fPlayCpu);
    fAllPlayCpu += fSumPlayCpu;
    fCopiesLeft = std::max(fCopiesLeft, static_cast<double>(uLeft));
  }
  state.counters["longest_loading_frame_ms"] = fLongest;
  state.counters["loading_frames"] = fFrames / static_cast<double>(state.iterations());
  // The program's own thread from the click to the first frame of play: on a shared machine it varies far less than
  // the wall clock (the loader's threads and the driver's are not in it).
  state.counters["game_thread_cpu_ms"] = fCpu / static_cast<double>(state.iterations());
  // The sixty frames of play after the first: a loading that left work to them shows here (a frame is paced at
  // the platform's period, about 17 ms, when its work fits in it).
  state.counters["longest_play_frame_ms"] = fLongestPlay;
  state.counters["longest_play_frame_cpu_ms"] = fLongestPlayCpu;
  state.counters["play_frames_cpu_ms"] = fAllPlayCpu / static_cast<double>(state.iterations());
  // Copies the sixty frames did not finish are made by later ones, which this bench does not see: it says so.
  state.counters["copies_left_after_play"] = fCopiesLeft;
}
BENCHMARK(BM_NewGameInAWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From the start of a new process of the program (the shell that starts it included, a millisecond or two) to the
// present of the first frame showing the whole main menu in an SDL window: libraries, the user folder, the window, its
// renderer, the sound, fonts, scripts and the menu's pictures. The player is one who played before: the folder with
// their tribe is made first, off the clock, and each start finds it as the start before left it.
void BM_StartUpToTheMenu(benchmark::State& state) {
  std::string sUser = (std::filesystem::temp_directory_path() / "bw-bench-start-up-XXXXXX").string();
  if (!mkdtemp(&sUser[0])) {
    state.SkipWithError("no user folder could be made");
    return;
  }
  const str sFolder = str(bench::kStartUpFolderVariable) + "='" + sUser + "' ";
  char sLine[512];
  if (bench::RunInAWindow(state, sFolder + bench::kStartUpVariable + "=" + bench::kPlayerValue, sLine)) {
    for (auto _ : state) {
      const double fStart =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
      if (!bench::RunInAWindow(state, sFolder + bench::kStartUpVariable + "=" + bench::kStartUpValue, sLine)) break;
      double fShown = 0.0;
      if (std::sscanf(sLine, "menu_shown %lf", &fShown) != 1) {
        state.SkipWithError(sLine);
        break;
      }
      state.SetIterationTime((fShown - fStart) / 1000.0);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(sUser, ec);
}
BENCHMARK(BM_StartUpToTheMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
