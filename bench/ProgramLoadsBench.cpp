// The whole program loading the sample village as a player loads it, each run in a process of its own (this bench
// program started again: bench/ProgramLoads.h), headless (/0, the program's own --headless backend: its clock
// stands still while it works, one loading step a tick) or in an SDL window (/1: the video driver the environment
// names, "offscreen" or an X display). Every goal is counted, or a ratio of two figures taken in the same minutes,
// so that it holds on any machine:
//
//   BM_NewGameFreshMemory        "New game" from the main menu until the first frame of play, back to the menu, and
//                                "New game" again. fresh_mib: the fresh memory the first load writes beyond the
//                                menu's (the process's page faults from the click on, each a page first touched;
//                                goal at most 40 MiB headless); fresh_mib_again the second's (goal at most 10 MiB).
//   BM_ContinueOverNewGame       "Continue" of the sample village saved after its new game (its own 8 villagers, or
//                                grown to 254), beside "New game" of the sample village, the two processes taken in
//                                turn: continue_over_new_game, the ratio of their medians (goal at most 1.1, headless
//                                and in a window); by the program thread's CPU time too. A grown village's Continue
//                                is also set beside the New game of a level whose start holds the same villagers
//                                (continue_over_village_new_game, for information: what the Continue costs past the
//                                villagers themselves).
//   BM_LongestLoadingFrame       every frame of the loadings of a village of 8 villagers (its new game and its
//                                Continue) or 254 (its Continue): the longest, by the program thread's CPU time (goal
//                                at most two frames of 16 ms) and by the wall clock.
//   BM_StartUpOverTheFloor       the program's start to its main menu shown (as BM_StartUpToTheMenu), beside the floor:
//                                a bare SDL program opening a window of the same size with the same renderer and
//                                presenting one frame (bench/bare_window), the two taken in turn:
//                                start_up_over_floor, the ratio of their medians (goal at most 1.5), with the least
//                                and the greatest ratio of a pair; and the median of each of the program's start-up
//                                phases (phase_<name>_ms, bench/StartUpInWindow.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/NewGameInWindow.h"
#include "bench/ProgramLoads.h"
#include "bench/StartUpInWindow.h"
#include "sdk/backend/IBackend.h"

namespace {

namespace fs = std::filesystem;

using bench::LoadFigures;

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// A scratch folder of its own, removed with the object.
class Folder {
 public:
  Folder() {
    std::string sPath = (fs::temp_directory_path() / "bw-bench-loads-XXXXXX").string();
    if (mkdtemp(&sPath[0])) m_sPath = sPath;
  }
  ~Folder() {
    std::error_code ec;
    if (!m_sPath.empty()) fs::remove_all(m_sPath, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& Path() const { return m_sPath; }

 private:
  std::string m_sPath;
};

// A player's folder with the sample village saved at iVillagers (bench/ProgramLoads.h, "prepare"), made headless
// once for the bench; each run then plays a copy of it, so that every run finds the same village. A village grown
// past the sample's 8 also has its level: the sample level whose start holds the same villagers.
class SavedVillage {
 public:
  SavedVillage(benchmark::State& state, int iVillagers) {
    if (iVillagers != bench::kSampleVillagers) m_pLevel = std::make_unique<Folder>();
    const std::string sLevel = m_pLevel ? m_pLevel->Path() : std::string();
    std::vector<LoadFigures> vLoads;
    m_bMade = !m_Folder.Path().empty() && (!m_pLevel || !sLevel.empty()) &&
              bench::RunProgramLoads(state, std::string(bench::kPlanPrepare) + " " + std::to_string(iVillagers),
                                     m_Folder.Path(), sLevel, false, vLoads);
  }
  bool IsMade() const { return m_bMade; }
  bool HasLevel() const { return m_pLevel != nullptr; }
  // Plays sPlan on a fresh copy of the village, over the grown village's level when bOverLevel (and there is one).
  bool Play(benchmark::State& state, const char* sPlan, bool bWindow, std::vector<LoadFigures>& vLoads,
            bool bOverLevel = false) const {
    Folder copy;
    std::error_code ec;
    fs::copy(m_Folder.Path(), copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec || copy.Path().empty()) {
      state.SkipWithError("the saved village could not be copied");
      return false;
    }
    const std::string sLevel = bOverLevel && m_pLevel ? m_pLevel->Path() : std::string();
    return bench::RunProgramLoads(state, sPlan, copy.Path(), sLevel, bWindow, vLoads);
  }

 private:
  Folder m_Folder;
  std::unique_ptr<Folder> m_pLevel;
  bool m_bMade = false;
};

void BM_NewGameFreshMemory(benchmark::State& state) {
  const bool bWindow = state.range(0) != 0;
  SavedVillage village(state, bench::kSampleVillagers);
  if (!village.IsMade()) return;
  std::vector<double> vFresh, vFreshAgain, vFaults, vFaultsAgain, vResident, vResidentAgain, vCpu, vCpuAgain,
      vWallAgain;
  for (auto _ : state) {
    std::vector<LoadFigures> vLoads;
    if (!village.Play(state, bench::kPlanNewGame, bWindow, vLoads)) return;
    if (vLoads.size() != 2) {
      state.SkipWithError("the run did not load twice");
      return;
    }
    state.SetIterationTime(vLoads[0].m_fWallMs / 1000.0);
    vFresh.push_back(vLoads[0].m_fFreshMiB);
    vFreshAgain.push_back(vLoads[1].m_fFreshMiB);
    vFaults.push_back(static_cast<double>(vLoads[0].m_lFaults));
    vFaultsAgain.push_back(static_cast<double>(vLoads[1].m_lFaults));
    vResident.push_back(vLoads[0].m_fResidentMiB);
    vResidentAgain.push_back(vLoads[1].m_fResidentMiB);
    vCpu.push_back(vLoads[0].m_fCpuMs);
    vCpuAgain.push_back(vLoads[1].m_fCpuMs);
    vWallAgain.push_back(vLoads[1].m_fWallMs);
  }
  state.counters["fresh_mib"] = Median(vFresh);
  state.counters["fresh_mib_again"] = Median(vFreshAgain);
  state.counters["faults"] = Median(vFaults);
  state.counters["faults_again"] = Median(vFaultsAgain);
  state.counters["resident_mib"] = Median(vResident);
  state.counters["resident_mib_again"] = Median(vResidentAgain);
  state.counters["cpu_ms"] = Median(vCpu);
  state.counters["cpu_ms_again"] = Median(vCpuAgain);
  state.counters["wall_ms_again"] = Median(vWallAgain);
}
BENCHMARK(BM_NewGameFreshMemory)->ArgName("window")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ContinueOverNewGame(benchmark::State& state) {
  const int iVillagers = static_cast<int>(state.range(0));
  const bool bWindow = state.range(1) != 0;
  // "New game" plays the sample village whatever the save holds; a grown village's own start is timed beside, for
  // what the villagers alone cost.
  SavedVillage village(state, iVillagers);
  if (!village.IsMade()) return;
  std::vector<double> vNewGame, vContinue, vNewGameCpu, vContinueCpu, vVillageNewGame, vVillageNewGameCpu;
  for (auto _ : state) {
    std::vector<LoadFigures> vNew, vCont, vVillageNew;
    if (!village.Play(state, bench::kPlanNewGame, bWindow, vNew) ||
        !village.Play(state, bench::kPlanContinue, bWindow, vCont) ||
        (village.HasLevel() && !village.Play(state, bench::kPlanNewGame, bWindow, vVillageNew, true)))
      return;
    state.SetIterationTime(vCont[0].m_fWallMs / 1000.0);
    vNewGame.push_back(vNew[0].m_fWallMs);
    vNewGameCpu.push_back(vNew[0].m_fCpuMs);
    vContinue.push_back(vCont[0].m_fWallMs);
    vContinueCpu.push_back(vCont[0].m_fCpuMs);
    if (!vVillageNew.empty()) {
      vVillageNewGame.push_back(vVillageNew[0].m_fWallMs);
      vVillageNewGameCpu.push_back(vVillageNew[0].m_fCpuMs);
    }
  }
  const double fNew = Median(vNewGame), fCont = Median(vContinue);
  const double fNewCpu = Median(vNewGameCpu), fContCpu = Median(vContinueCpu);
  state.counters["new_game_ms"] = fNew;
  state.counters["continue_ms"] = fCont;
  state.counters["new_game_cpu_ms"] = fNewCpu;
  state.counters["continue_cpu_ms"] = fContCpu;
  state.counters["continue_over_new_game"] = fNew > 0.0 ? fCont / fNew : 0.0;
  state.counters["continue_over_new_game_cpu"] = fNewCpu > 0.0 ? fContCpu / fNewCpu : 0.0;
  if (!vVillageNewGame.empty()) {
    const double fVillageNew = Median(vVillageNewGame), fVillageNewCpu = Median(vVillageNewGameCpu);
    state.counters["village_new_game_ms"] = fVillageNew;
    state.counters["village_new_game_cpu_ms"] = fVillageNewCpu;
    state.counters["continue_over_village_new_game"] = fVillageNew > 0.0 ? fCont / fVillageNew : 0.0;
    state.counters["continue_over_village_new_game_cpu"] = fVillageNewCpu > 0.0 ? fContCpu / fVillageNewCpu : 0.0;
  }
}
BENCHMARK(BM_ContinueOverNewGame)->ArgNames({"villagers", "window"})->Args({8, 0})->Args({254, 0})->Args({8, 1})
    ->Args({254, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LongestLoadingFrame(benchmark::State& state) {
  const int iVillagers = static_cast<int>(state.range(0));
  const bool bWindow = state.range(1) != 0;
  SavedVillage village(state, iVillagers);
  if (!village.IsMade()) return;
  double fLongestCpu = 0.0, fLongestWall = 0.0, fFrames = 0.0, fLoads = 0.0;
  for (auto _ : state) {
    std::vector<LoadFigures> vLoads, vContinued;
    // The sample's own eight also come through a new game; a village of 254 only through its save.
    if (iVillagers == bench::kSampleVillagers && !village.Play(state, bench::kPlanNewGame, bWindow, vLoads)) return;
    if (!village.Play(state, bench::kPlanContinue, bWindow, vContinued)) return;
    vLoads.insert(vLoads.end(), vContinued.begin(), vContinued.end());
    double fWall = 0.0;
    for (const LoadFigures& load : vLoads) {
      fLongestCpu = std::max(fLongestCpu, load.m_fLongestCpuMs);
      fLongestWall = std::max(fLongestWall, load.m_fLongestWallMs);
      fFrames += load.m_iFrames;
      fWall = std::max(fWall, load.m_fWallMs);
      ++fLoads;
    }
    state.SetIterationTime(fWall / 1000.0);
  }
  state.counters["longest_loading_frame_cpu_ms"] = fLongestCpu;
  state.counters["longest_loading_frame_ms"] = fLongestWall;
  state.counters["loading_frames"] = fLoads > 0.0 ? fFrames / fLoads : 0.0;
}
BENCHMARK(BM_LongestLoadingFrame)->ArgNames({"villagers", "window"})->Args({8, 0})->Args({254, 0})->Args({8, 1})
    ->Args({254, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_StartUpOverTheFloor(benchmark::State& state) {
  Folder user;
  const std::string sFolder = std::string(bench::kStartUpFolderVariable) + "='" + user.Path() + "' ";
  char sLine[512];
  if (user.Path().empty() ||
      !bench::RunInAWindow(state, sFolder + bench::kStartUpVariable + "=" + bench::kPlayerValue, sLine))
    return;
  const lw::BackendOptions options;
  const std::string sFloor = std::string("'") + BW_BARE_WINDOW + "' " + std::to_string(options.width) + " " +
                             std::to_string(options.height) + " 2>/dev/null";
  std::vector<double> vStartUp, vFloor;
  std::vector<std::vector<std::pair<std::string, double>>> vRuns;
  std::string sRenderer;
  for (auto _ : state) {
    // The floor: started the way the program is, its line read the same way.
    double fStart = NowMs();
    FILE* pFloor = popen(sFloor.c_str(), "r");
    char sFloorLine[256] = "";
    const bool bRead = pFloor && std::fgets(sFloorLine, sizeof sFloorLine, pFloor) != nullptr;
    if (pFloor) pclose(pFloor);
    double fShown = 0.0;
    char sName[64] = "";
    if (!bRead || std::sscanf(sFloorLine, "floor_shown %lf %63s", &fShown, sName) != 2) {
      state.SkipWithError(bRead ? sFloorLine : "the bare window did not start");
      return;
    }
    vFloor.push_back(fShown - fStart);
    sRenderer = sName;
    fStart = NowMs();
    if (!bench::RunInAWindow(state, sFolder + bench::kStartUpVariable + "=" + bench::kStartUpValue, sLine)) return;
    vRuns.emplace_back();
    if (!bench::ReadStartUpLine(sLine, fStart, fShown, vRuns.back())) {
      state.SkipWithError(sLine);
      return;
    }
    vStartUp.push_back(fShown);
    state.SetIterationTime(fShown / 1000.0);
  }
  for (size_t i = 0; !vRuns.empty() && i < vRuns.front().size(); ++i) {
    std::vector<double> vPhase;
    for (const auto& vPhases : vRuns) {
      if (i < vPhases.size()) vPhase.push_back(vPhases[i].second);
    }
    state.counters["phase_" + vRuns.front()[i].first + "_ms"] = Median(vPhase);
  }
  const double fStartUp = Median(vStartUp), fFloor = Median(vFloor);
  state.counters["start_up_ms"] = fStartUp;
  state.counters["floor_ms"] = fFloor;
  state.counters["start_up_over_floor"] = fFloor > 0.0 ? fStartUp / fFloor : 0.0;
  // The spread of the pairs, each taken in the same seconds.
  std::vector<double> vRatios;
  for (size_t i = 0; i < vStartUp.size() && i < vFloor.size(); ++i) {
    if (vFloor[i] > 0.0) vRatios.push_back(vStartUp[i] / vFloor[i]);
  }
  if (!vRatios.empty()) {
    state.counters["pair_ratio_min"] = *std::min_element(vRatios.begin(), vRatios.end());
    state.counters["pair_ratio_max"] = *std::max_element(vRatios.begin(), vRatios.end());
  }
  state.SetLabel("floor's renderer: " + sRenderer);
}
BENCHMARK(BM_StartUpOverTheFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
