// The village as the player meets it: the whole program in an SDL window on the wall clock (the video driver the
// environment names: "offscreen", or an X display), a click on "New game" in the main menu, and once the game plays,
// the village grown to a number of villagers (254: the sample's eight replaced by 254 at their jobs, as
// BM_VillageLifeFrame/2 has them; 8: the sample's own). After a warm-up of 10 s, a minute of frames is counted, the
// program's every frame: its update, windows, sounds, drawing and showing. Counters:
//   heap_blocks_per_frame   every block the process takes from the C heap meanwhile, by any code on any thread:
//                           the game, Lua, SDL and the graphics driver (bench/AllocationCounter.h);
//   game_blocks_per_frame   of those, the game's own: its C++ allocations and its script states' blocks (as
//                           BM_VillageLifeFrame counts them). Goal: at most 1 a frame on average;
//   frame_*_us              each frame's work by the wall clock, from the end of one wait for the frame's turn to
//                           the start of the next (the pacing's sleep left out, the drawing and the driver's work
//                           in), and by the main thread's CPU time.
// The bench starts this program again in a process of its own (BW_BENCH_VILLAGE_IN_WINDOW=<villagers>);
// BW_BENCH_VILLAGE_SECONDS changes the minute counted; BW_BENCH_ALLOC_TRACE=heap tells where the blocks come from.
#include "bench/VillageInWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/NewGameInWindow.h"
#include "bench/SampleLevel.h"
#include "game/app/MGMain.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace bench {

const char* const kVillageInWindowVariable = "BW_BENCH_VILLAGE_IN_WINDOW";

namespace {

using Clock = std::chrono::steady_clock;

// The SDL backend, its waits for the frame's turn timed: what is left of a frame is its work.
class TimedSdlBackend : public lw::SdlBackend {
 public:
  void WaitUntil(uint32_t uMs) override {
    const Clock::time_point start = Clock::now();
    lw::SdlBackend::WaitUntil(uMs);
    m_fWaitedUs += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }
  double WaitedMicroseconds() const { return m_fWaitedUs; }

 private:
  double m_fWaitedUs = 0.0;
};

} // namespace

// Prints "village <frames> <heap blocks a frame> <the game's blocks a frame> <median> <p99> <max> <cpu median> <cpu p99>
// <cpu max>" (times in microseconds) or "error <why>".
int RunVillageInWindow(int iVillagers) {
  const char* sSeconds = std::getenv("BW_BENCH_VILLAGE_SECONDS");
  const int iCountedFrames = (sSeconds ? std::max(1, std::atoi(sSeconds)) : 60) * 1000 / 33;
  const int kWarmUpFrames = 10 * 1000 / 33;
  std::string sUser;
  if (!PrepareTribeWithoutSave("bw-bench-village", sUser)) return 2;
  auto pOwnedBackend = std::make_unique<TimedSdlBackend>();
  TimedSdlBackend* pBackend = pOwnedBackend.get();
  str sError;
  if (!pBackend->Init(lw::BackendOptions(), sError)) {
    std::printf("error %s\n", sError.c_str());
    return 1;
  }
  const int kClickFrame = 5;
  // Enough for a loading many times slower than today's, the warm-up and the frames counted.
  const int iMaxFrames = 3000 + kWarmUpFrames + iCountedFrames;
  TPlatform platform(std::move(pOwnedBackend), iMaxFrames);
  TWindowManager windowManager;
  str sFailed;
  int iPlayingFrame = -1;
  bool bDone = false;
  std::vector<double> vFrameUs, vFrameCpuUs;
  vFrameUs.reserve(static_cast<size_t>(iCountedFrames));
  vFrameCpuUs.reserve(static_cast<size_t>(iCountedFrames));
  uint64_t uHeapStart = 0, uAllocStart = 0;
  ScriptAllocationCounter luaCounter, animCounter, fxCounter;
  Clock::time_point lastStart;
  double fLastWaited = 0.0, fLastCpu = 0.0;
  const auto Fail = [&](const str& sWhy) {
    sFailed = sWhy;
    windowManager.GetScript()->DoLuaString("QuitGame()");
  };
  platform.AddFrameCallback([&](uint32_t) {
    if (bDone || !sFailed.empty()) return;
    const int iFrame = platform.GetFrameCount();
    if (iFrame == kClickFrame) {
      if (!ClickNewGame(platform, windowManager)) return Fail("the main menu has no \"New game\" button");
      return;
    }
    if (iFrame < kClickFrame) return;
    MGGameWindow* pWindow = MGGameWindow::GetInstance();
    MGGame* pGame = MGGame::GetInstance();
    if (iPlayingFrame < 0) {
      if (!pWindow || !pGame || pWindow->GetLoadingStep() != MGGameWindow::kPlaying ||
          pGame->GetGameState() != GameState::PLAYING)
        return;
      iPlayingFrame = iFrame;
      TScript* pScript = windowManager.GetScript();
      if (iVillagers != 8) {
        RemoveVillagers();
        if (!AddVillagersOnTheGreen(iVillagers, pScript)) return Fail("a villager could not be made");
        if (!GiveJobs(iVillagers, pScript)) return Fail("the jobs could not be given");
      }
      return;
    }
    // Each frame is read at the start of the next: the time since the last start, less the wait between.
    const Clock::time_point now = Clock::now();
    const double fCpu = ThreadMicroseconds();
    const int iCounted = iFrame - iPlayingFrame - kWarmUpFrames;
    if (iCounted > 0) {
      vFrameUs.push_back(std::chrono::duration<double, std::micro>(now - lastStart).count() -
                         (pBackend->WaitedMicroseconds() - fLastWaited));
      vFrameCpuUs.push_back(fCpu - fLastCpu);
    }
    if (iCounted == 0) {
      uHeapStart = HeapBlockCount();
      uAllocStart = AllocationCount();
      luaCounter.Start(windowManager.GetScript()->GetState());
      if (lua_State* L = AnimationScriptsState()) animCounter.Start(L);
      TLuaParticleSystem probe;
      fxCounter.Start(probe.GetState());
      OpenAllocationTrace();
    }
    if (iCounted == iCountedFrames) {
      bDone = true;
      CloseAllocationTrace(true);
      const double fFrames = static_cast<double>(iCountedFrames);
      const double fHeap = static_cast<double>(HeapBlockCount() - uHeapStart) / fFrames;
      // The game's own: its C++ blocks and those of its script states.
      const double fAlloc =
          static_cast<double>(AllocationCount() - uAllocStart + luaCounter.Count() + animCounter.Count() +
                              fxCounter.Count()) /
          fFrames;
      std::vector<double> vCpu = vFrameCpuUs;
      const double fCpuMax = *std::max_element(vCpu.begin(), vCpu.end());
      const double fMax = *std::max_element(vFrameUs.begin(), vFrameUs.end());
      std::printf("village %d %.4f %.4f %.1f %.1f %.1f %.1f %.1f %.1f\n", iCountedFrames, fHeap, fAlloc,
                  Percentile(vFrameUs, 0.5), Percentile(vFrameUs, 0.99), fMax, Percentile(vCpu, 0.5),
                  Percentile(vCpu, 0.99), fCpuMax);
      std::fflush(stdout);
      PrintAllocationTrace(stderr, 40, static_cast<uint64_t>(iCountedFrames));
      windowManager.GetScript()->DoLuaString("QuitGame()");
      return;
    }
    lastStart = Clock::now();
    fLastWaited = pBackend->WaitedMicroseconds();
    fLastCpu = ThreadMicroseconds();
  });
  GameMain(&platform, "");
  std::error_code ec;
  std::filesystem::remove_all(sUser, ec);
  if (!sFailed.empty()) {
    std::printf("error %s\n", sFailed.c_str());
    return 1;
  }
  if (!bDone) {
    std::printf("error the village did not play its %d frames (%d frames at most)\n", iCountedFrames, iMaxFrames);
    return 1;
  }
  return 0;
}

namespace {

void BM_VillageLifeInAWindow(benchmark::State& state) {
  for (auto _ : state) {
    char sLine[512];
    if (!RunInAWindow(state, str(kVillageInWindowVariable) + "=" + std::to_string(state.range(0)), sLine)) return;
    int iFrames = 0;
    double fHeap = 0, fAlloc = 0, fMedian = 0, fP99 = 0, fMax = 0, fCpuMedian = 0, fCpuP99 = 0, fCpuMax = 0;
    if (std::sscanf(sLine, "village %d %lf %lf %lf %lf %lf %lf %lf %lf", &iFrames, &fHeap, &fAlloc, &fMedian, &fP99,
                    &fMax, &fCpuMedian, &fCpuP99, &fCpuMax) != 9) {
      state.SkipWithError(sLine);
      return;
    }
    state.SetIterationTime(fMedian / 1e6);
    state.counters["frames"] = iFrames;
    state.counters["heap_blocks_per_frame"] = fHeap;
    state.counters["game_blocks_per_frame"] = fAlloc;
    state.counters["frame_median_us"] = fMedian;
    state.counters["frame_p99_us"] = fP99;
    state.counters["frame_max_us"] = fMax;
    state.counters["frame_cpu_median_us"] = fCpuMedian;
    state.counters["frame_cpu_p99_us"] = fCpuP99;
    state.counters["frame_cpu_max_us"] = fCpuMax;
  }
}
BENCHMARK(BM_VillageLifeInAWindow)->Arg(8)->Arg(254)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace

} // namespace bench
