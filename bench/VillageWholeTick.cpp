// The player's whole game tick, headless: the program as it runs (GameMain on the headless platform: the main
// menu, a click on "New game", the game window's loading), the faery's welcome answered as a player does ("No more
// hints", then OK), and once the village plays, grown to 254 villagers at their jobs as BM_VillageLifeFrame/2 has
// them (or the sample's own eight). After a minute to warm up, 2000 game ticks are counted. The screen is drawn
// every 16 ms and the game ticks every 33: a tick is the whole platform frame the game's update runs in (the events,
// the tasks, the game window's update, the other windows, the sounds, the drawing into the headless recorder); the
// frames between, which only draw, are timed apart, and what they take from the heap or the clock is charged to the
// ticks. BM_VillageLifeFrame runs the game's update alone; this one is what the player's frame costs, run beside
// it. Counters:
//   heap_blocks_per_tick    every block the process takes from the C heap meanwhile, over the game's ticks (a
//                           headless run has no driver: they are all the program's). Goal: at most 1 a tick at 254
//                           villagers;
//   cpu_clock_reads_per_tick  reads of a processor-time clock, each a system call (bench/MachineProbe.h): the
//                           script budget's among them. Goal: none;
//   page_faults_per_tick    minor and major faults of the process meanwhile: fresh memory touched;
//   script_resumes_per_tick  resumes of a Lua coroutine meanwhile (bench/MachineProbe.h): the animations' steps
//                           are most of them, and each wakes a script whose memory the frame reads;
//   tick_*_us               each tick by the wall clock and by the thread's CPU time: median, 99th percentile and
//                           longest. Goals: the median within 1.5 times BM_VillageLifeFrame/2/60's run beside it,
//                           the longest within 3 times the median;
//   tick_cpu_best_median_us, tick_cpu_best_max_us  the village plays the same ticks in every run: each tick's least
//                           CPU time over three runs, what its own work costs, and their median and longest. A
//                           single run's longest is mostly the machine's: a thread put off the processor comes back
//                           to cold caches, and a virtual machine charges the time it takes away to the thread;
//   draw_frames_per_tick, draw_frame_median_us, draw_frame_cpu_median_us  the frames that only draw, and the
//                           median one's wall and CPU time: what a tick costs beyond the game's update (the
//                           animations moved on, the screen drawn) is about one of these;
//   thread_clock_read_ns, monotonic_clock_read_ns, page_first_touch_us, cpu_time_jitter  the machine's costs,
//                           probed beside (bench/MachineProbe.h): the last, equal pieces of work's longest CPU time
//                           over their median, is the floor of tick_cpu_max_us over tick_cpu_median_us.
// The bench starts this program again in a process of its own (BW_BENCH_WHOLE_TICK=<villagers>);
// BW_BENCH_TICKS changes the ticks counted, BW_BENCH_SEED the game's draws (every run plays the same ones, seeded
// at the start and again before the village is grown, as BM_VillageLifeFrame's is);
// BW_BENCH_ALLOC_TRACE=heap tells where the blocks come from, and
// BW_BENCH_SLOW_FRAMES lists the longest ticks by CPU time with their numbers and blocks.
#include "bench/VillageWholeTick.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "bench/AllocationCounter.h"
#include "bench/MachineProbe.h"
#include "bench/NewGameInWindow.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/app/MGMain.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindow.h"
#include "sdk/ui/TWindowManager.h"

namespace bench {

const char* const kWholeTickVariable = "BW_BENCH_WHOLE_TICK";

namespace {

// Set in the child's environment to a file that receives each tick's CPU time in microseconds, one a line in the
// ticks' order.
const char* const kTickCpuFileVariable = "BW_BENCH_TICK_CPU_FILE";

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

// The shown window of that name, the top layer first.
TWindow* FindShown(const char* sName) {
  TWindow* pRoot = TWindowManager::GetInstance()->GetRootWindow();
  if (!pRoot) return nullptr;
  const std::vector<TWindow*>& vLayers = pRoot->GetChildren();
  for (auto it = vLayers.rbegin(); it != vLayers.rend(); ++it) {
    TWindow* pWindow = (*it)->GetChildWindow(sName, -1);
    if (pWindow && pWindow->IsShownOnScreen()) return pWindow;
  }
  return nullptr;
}

struct Tick {
  double fUs, fCpuUs;
  uint64_t uBlocks, uClockReads;
  int iNumber;
};

} // namespace

// Prints "tick <ticks> <heap blocks a tick> <cpu clock reads a tick> <page faults a tick> <median> <p99> <max>
// <cpu median> <cpu p99> <cpu max> <draw-only frames a tick> <draw-only median> <draw-only CPU median> <script
// resumes a tick>" (times in microseconds) or "error <why>".
int RunWholeTick(int iVillagers) {
  const char* sTicks = std::getenv("BW_BENCH_TICKS");
  const int iCounted = sTicks ? std::max(1, std::atoi(sTicks)) : 2000;
  // A minute of the headless platform's 16 ms frames.
  const int kWarmUpFrames = 60 * 1000 / 16;
  std::string sUser;
  if (!PrepareTribeWithoutSave("bw-bench-tick", sUser)) return 2;
  auto pOwnedBackend = std::make_unique<lw::HeadlessBackend>();
  str sError;
  pOwnedBackend->Init(lw::BackendOptions(), sError);
  const int kClickFrame = 5;
  // The welcome's fade-in and its answer take a few seconds of game time.
  const int iMaxFrames = 3000 + kWarmUpFrames + 4 * iCounted;
  TPlatform platform(std::move(pOwnedBackend), iMaxFrames);
  TWindowManager windowManager;
  str sFailed;
  // -1 until the game plays; then the frame at which the village was grown.
  int iPlayingFrame = -1, iWelcomeFrame = -1, iGrownFrame = -1;
  bool bDone = false;
  std::vector<Tick> vTicks;
  // The frames that only draw: their wall and CPU times, and how many.
  std::vector<double> vDrawOnlyUs, vDrawOnlyCpuUs;
  uint32_t uLastTickTime = 0;
  // Written once now, so that the bench's own record touches no fresh page while the ticks are counted.
  vTicks.resize(static_cast<size_t>(iCounted));
  vTicks.clear();
  vDrawOnlyUs.resize(static_cast<size_t>(4 * iCounted));
  vDrawOnlyUs.clear();
  vDrawOnlyCpuUs.resize(static_cast<size_t>(4 * iCounted));
  vDrawOnlyCpuUs.clear();
  // The ticks' own blocks and reads, the bench's left out.
  uint64_t uBlocksCounted = 0, uClockReadsCounted = 0, uFaultsStart = 0, uLastBlocks = 0, uLastClockReads = 0;
  uint64_t uResumesCounted = 0, uLastResumes = 0;
  Clock::time_point lastStart;
  double fLastCpu = 0.0;
  const auto Fail = [&](const str& sWhy) {
    sFailed = sWhy;
    windowManager.GetScript()->DoLuaString("QuitGame()");
  };
  platform.AddFrameCallback([&](uint32_t) {
    if (bDone || !sFailed.empty()) return;
    // Read first, before the bench's own reads of the clocks and the counters.
    const Clock::time_point now = Clock::now();
    const uint64_t uClockReads = CpuClockReadCount();
    const uint64_t uBlocks = HeapBlockCount();
    const uint64_t uResumes = ScriptResumeCount();
    const int iFrame = platform.GetFrameCount();
    if (iFrame == 0) {
      // The program draws from the date: every run of the bench plays the same village instead, as the scenarios
      // do, so that two runs (the old program's and the new) meet the same events at the same ticks.
      SeedTheDraws();
      return;
    }
    if (iFrame == kClickFrame) {
      if (!ClickNewGame(platform, windowManager)) Fail("the main menu has no \"New game\" button");
      return;
    }
    if (iFrame < kClickFrame) return;
    MGGameWindow* pWindow = MGGameWindow::GetInstance();
    MGGame* pGame = MGGame::GetInstance();
    if (iPlayingFrame < 0) {
      if (pWindow && pWindow->GetLoadingStep() == MGGameWindow::kPlaying && pGame &&
          pGame->GetGameState() == GameState::PLAYING)
        iPlayingFrame = iFrame;
      return;
    }
    if (iGrownFrame < 0) {
      // The welcome of a new game holds the game's time until it is answered, as the player does: once it has
      // faded in, "No more hints" ticked, then OK; a level without one plays at once.
      if (pGame->IsGameInLinearTuto()) {
        if (iWelcomeFrame < 0) {
          if (FindShown("TutoDialog")) iWelcomeFrame = iFrame;
          else if (iFrame - iPlayingFrame > 300) Fail("the welcome of the new game did not show");
          return;
        }
        if (iFrame == iWelcomeFrame + 30) {
          TWindow* pBox = MGSettings::GetInstance()->GetTutoOn() ? FindShown("tutobox") : nullptr;
          if (pBox) ClickTheMiddleOf(platform, pBox);
        } else if (iFrame == iWelcomeFrame + 40) {
          TWindow* pOk = FindShown("OK");
          if (!pOk) return Fail("the welcome has no OK button");
          ClickTheMiddleOf(platform, pOk);
        } else if (iFrame > iWelcomeFrame + 300) {
          Fail("the welcome answered \"No more hints\" did not end the lessons");
        }
        return;
      }
      if (FindShown("TutoDialog")) return;
      TScript* pScript = windowManager.GetScript();
      // Again from here, as BM_VillageLifeFrame does before it grows its village: the villagers both benches add are
      // then made on the same draws and live the same ones, and the pair compares the same work.
      SeedTheDraws();
      if (iVillagers != 8) {
        RemoveVillagers();
        if (!AddVillagersOnTheGreen(iVillagers, pScript)) return Fail("a villager could not be made");
        if (!GiveJobs(iVillagers, pScript)) return Fail("the jobs could not be given");
      }
      iGrownFrame = iFrame;
      return;
    }
    // Each frame is read at the start of the next: from one start of this callback to the next, the whole frame.
    // The game's tick time moved meanwhile when the game ticked in it.
    const uint32_t uTickTime = pGame->GetLastTickTime();
    const bool bTicked = uTickTime != uLastTickTime;
    uLastTickTime = uTickTime;
    const bool bCounting = iFrame - iGrownFrame > kWarmUpFrames;
    if (bCounting) {
      const double fUs = std::chrono::duration<double, std::micro>(now - lastStart).count();
      uBlocksCounted += uBlocks - uLastBlocks;
      uClockReadsCounted += uClockReads - uLastClockReads;
      uResumesCounted += uResumes - uLastResumes;
      if (bTicked) {
        vTicks.push_back({fUs, ThreadMicroseconds() - fLastCpu, uBlocks - uLastBlocks, uClockReads - uLastClockReads,
                          static_cast<int>(vTicks.size()) + 1});
      } else {
        vDrawOnlyUs.push_back(fUs);
        vDrawOnlyCpuUs.push_back(ThreadMicroseconds() - fLastCpu);
      }
    } else if (iFrame - iGrownFrame == kWarmUpFrames) {
      uFaultsStart = PageFaults();
      OpenAllocationTrace();
    }
    if (static_cast<int>(vTicks.size()) == iCounted) {
      bDone = true;
      CloseAllocationTrace(true);
      const double fTicks = static_cast<double>(iCounted);
      const double fFaults = static_cast<double>(PageFaults() - uFaultsStart) / fTicks;
      std::vector<double> vUs, vCpuUs;
      for (const Tick& tick : vTicks) {
        vUs.push_back(tick.fUs);
        vCpuUs.push_back(tick.fCpuUs);
      }
      std::printf("tick %d %.4f %.4f %.4f %.1f %.1f %.1f %.1f %.1f %.1f %.3f %.1f %.1f %.2f\n", iCounted,
                  static_cast<double>(uBlocksCounted) / fTicks, static_cast<double>(uClockReadsCounted) / fTicks,
                  fFaults, Percentile(vUs, 0.5), Percentile(vUs, 0.99), Percentile(vUs, 1.0), Percentile(vCpuUs, 0.5),
                  Percentile(vCpuUs, 0.99), Percentile(vCpuUs, 1.0), static_cast<double>(vDrawOnlyUs.size()) / fTicks,
                  Percentile(vDrawOnlyUs, 0.5), Percentile(vDrawOnlyCpuUs, 0.5),
                  static_cast<double>(uResumesCounted) / fTicks);
      std::fflush(stdout);
      if (const char* sCpuFile = std::getenv(kTickCpuFileVariable)) {
        std::ofstream cpuFile(sCpuFile);
        for (const Tick& tick : vTicks) cpuFile << tick.fCpuUs << '\n';
      }
      PrintAllocationTrace(stderr, 40, static_cast<uint64_t>(iCounted));
      if (std::getenv("BW_BENCH_SLOW_FRAMES")) {
        std::sort(vTicks.begin(), vTicks.end(), [](const Tick& a, const Tick& b) { return a.fCpuUs > b.fCpuUs; });
        std::fprintf(stderr, "slowest ticks: number, CPU us, wall us, heap blocks, CPU clock reads\n");
        for (size_t i = 0; i < std::min<size_t>(vTicks.size(), 15); ++i) {
          std::fprintf(stderr, "%5d %9.1f %9.1f %5llu %3llu\n", vTicks[i].iNumber, vTicks[i].fCpuUs, vTicks[i].fUs,
                       static_cast<unsigned long long>(vTicks[i].uBlocks),
                       static_cast<unsigned long long>(vTicks[i].uClockReads));
        }
      }
      windowManager.GetScript()->DoLuaString("QuitGame()");
      return;
    }
    // The bench's own reads are left out of the next tick.
    uLastClockReads = CpuClockReadCount() + 1;
    fLastCpu = ThreadMicroseconds();
    uLastBlocks = HeapBlockCount();
    uLastResumes = ScriptResumeCount();
    lastStart = Clock::now();
  });
  GameMain(&platform, "");
  std::error_code ec;
  std::filesystem::remove_all(sUser, ec);
  if (!sFailed.empty()) {
    std::printf("error %s\n", sFailed.c_str());
    return 1;
  }
  if (!bDone) {
    std::printf("error the village did not play its %d ticks (%d frames at most)\n", iCounted, iMaxFrames);
    return 1;
  }
  return 0;
}

namespace {

// Each tick's least CPU time over iRuns runs of the child, in the ticks' order; the first run's figure line in sLine.
bool BestTickCpuTimes(benchmark::State& state, int iRuns, char (&sLine)[512], std::vector<double>& vBest) {
  const std::filesystem::path cpuFile =
      std::filesystem::temp_directory_path() / ("bw-bench-tick-cpu-" + std::to_string(getpid()));
  const str sEnvironment = str(kWholeTickVariable) + "=" + std::to_string(state.range(0)) + " " +
                           kTickCpuFileVariable + "='" + cpuFile.string() + "'";
  bool bOk = true;
  vBest.clear();
  for (int iRun = 0; iRun < iRuns && bOk; ++iRun) {
    char sRunLine[512];
    std::error_code ec;
    std::filesystem::remove(cpuFile, ec);
    bOk = RunInAWindow(state, sEnvironment, iRun == 0 ? sLine : sRunLine);
    std::vector<double> vRun;
    std::ifstream in(cpuFile);
    for (double fUs; in >> fUs;) vRun.push_back(fUs);
    if (!bOk) break;
    if (iRun == 0) {
      vBest = std::move(vRun);
    } else if (vRun.size() != vBest.size()) {
      state.SkipWithError("two runs of the village counted different ticks");
      bOk = false;
    } else {
      for (size_t i = 0; i < vBest.size(); ++i) vBest[i] = std::min(vBest[i], vRun[i]);
    }
  }
  std::error_code ec;
  std::filesystem::remove(cpuFile, ec);
  return bOk;
}

void BM_VillageWholeTick(benchmark::State& state) {
  for (auto _ : state) {
    const MachineProbe probe = ProbeMachine();
    char sLine[512];
    std::vector<double> vBest;
    if (!BestTickCpuTimes(state, 3, sLine, vBest)) return;
    int iTicks = 0;
    double fHeap = 0, fClockReads = 0, fFaults = 0, fMedian = 0, fP99 = 0, fMax = 0, fCpuMedian = 0, fCpuP99 = 0;
    double fCpuMax = 0, fDrawFrames = 0, fDrawMedian = 0, fDrawCpuMedian = 0, fResumes = 0;
    if (std::sscanf(sLine, "tick %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &iTicks, &fHeap,
                    &fClockReads, &fFaults, &fMedian, &fP99, &fMax, &fCpuMedian, &fCpuP99, &fCpuMax, &fDrawFrames,
                    &fDrawMedian, &fDrawCpuMedian, &fResumes) != 14) {
      state.SkipWithError(sLine);
      return;
    }
    if (vBest.size() != static_cast<size_t>(iTicks)) {
      state.SkipWithError("the ticks' CPU times were not all written");
      return;
    }
    state.SetIterationTime(fMedian / 1e6);
    state.counters["ticks"] = iTicks;
    state.counters["heap_blocks_per_tick"] = fHeap;
    state.counters["cpu_clock_reads_per_tick"] = fClockReads;
    state.counters["page_faults_per_tick"] = fFaults;
    state.counters["script_resumes_per_tick"] = fResumes;
    state.counters["tick_median_us"] = fMedian;
    state.counters["tick_p99_us"] = fP99;
    state.counters["tick_max_us"] = fMax;
    state.counters["tick_cpu_median_us"] = fCpuMedian;
    state.counters["tick_cpu_p99_us"] = fCpuP99;
    state.counters["tick_cpu_max_us"] = fCpuMax;
    state.counters["tick_cpu_best_median_us"] = Percentile(vBest, 0.5);
    state.counters["tick_cpu_best_max_us"] = Percentile(vBest, 1.0);
    state.counters["draw_frames_per_tick"] = fDrawFrames;
    state.counters["draw_frame_median_us"] = fDrawMedian;
    state.counters["draw_frame_cpu_median_us"] = fDrawCpuMedian;
    state.counters["thread_clock_read_ns"] = probe.fThreadClockNs;
    state.counters["monotonic_clock_read_ns"] = probe.fMonotonicClockNs;
    state.counters["page_first_touch_us"] = probe.fFirstTouchUs;
    state.counters["cpu_time_jitter"] = probe.fCpuTimeJitter;
  }
}
BENCHMARK(BM_VillageWholeTick)->Arg(254)->Arg(8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

} // namespace bench
