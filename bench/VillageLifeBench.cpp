// The village living on its own at its largest, headless: the sample level with 254 villagers (the pets' class
// holds 255, the spirit's pet among them), their pets and brains, their jobs spread over the level's quest elements
// so that no action class passes 255, and every creature the level has.
//
//   BM_VillageLifeFrame   one 33 ms game frame (the game's whole update) of the level emptied of villagers (first
//                         arg 0), of the full village idle (1) and at its jobs (2), of the sample's own eight
//                         villagers (3), measured from the start or after the second arg's seconds of game time,
//                         every run on the same draws (seeded at the start and again before the village is grown:
//                         bench::SeedTheDraws, as BM_VillageWholeTick does). Between two updates the platform's
//                         frames run untimed, as in the program (ended sounds told, animations moved on): the village lives
//                         as the player's does, its talks and animations ending and its villagers choosing anew.
//                         Goal: at most 2 ms a frame with 254 villagers. Counters:
//                         heap allocations (a counting operator new in this program, and the blocks the game
//                         script's state makes or grows) per quiet frame -- one in which no object was made or
//                         deleted (so no action started or ended), no sound or effect started and no walk was
//                         planned -- the goal being none; the same per frame over the whole run; and apart, not in
//                         those counts, the blocks the sprites' animation scripts' own state makes per quiet frame
//                         (Lua makes a function each time an animation's script is run again), the same over every
//                         frame, and the blocks the effects' scripts' state makes per frame; and the share of quiet
//                         frames; and the frame's median, 99th percentile and longest time in microseconds (each
//                         frame timed on its own: a mean hides the frames where the village starts its work), by
//                         the wall clock and, apart, by the CPU time of the thread (on a shared machine the wall
//                         clock's longest frames are mostly ones that waited for a core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/script/TScript.h"

namespace {

const int kVillagers = 254;

// What changes when anything is made, deleted or started: the objects registered or unregistered, the sounds and
// effects started, the walks planned (counts that only grow: an object going and another coming with its id in one
// frame still shows). Read without allocating.
struct Fingerprint {
  uint64_t uRegistrations = 0, uSounds = 0, uEffects = 0, uPlans = 0;
  bool operator==(const Fingerprint& o) const {
    return uRegistrations == o.uRegistrations && uSounds == o.uSounds && uEffects == o.uEffects &&
           uPlans == o.uPlans;
  }
};
Fingerprint Take() {
  Fingerprint f;
  f.uRegistrations = HX2DObjectManager::GetRegistrationCount();
  f.uSounds = MGSoundBook::Get().GetSoundsStartedCount();
  if (HX2DFxManager::IsCreated()) f.uEffects = HX2DFxManager::GetInstance()->GetStartedCount();
  if (const MGGraph* pGraph = MGGraph::GetInstance()) f.uPlans = pGraph->GetPlanCount();
  return f;
}

void BM_VillageLifeFrame(benchmark::State& state) {
  // The program first: making it seeds the game's generator from the date, and the level is to load on our seed.
  bench::Program();
  bench::SeedTheDraws();
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  // Again before the village is grown, as BM_VillageWholeTick does: the villagers both benches add are made on the
  // same draws and live the same ones.
  bench::SeedTheDraws();
  // 3: the sample's own village, its eight villagers as a new game has them.
  if (state.range(0) != 3) bench::RemoveVillagers();
  if (state.range(0) >= 1 && state.range(0) <= 2 && !bench::AddVillagersOnTheGreen(kVillagers)) {
    bench::SkipLevel(state, "a villager could not be made");
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  if (state.range(0) == 2 && !bench::GiveJobs(kVillagers)) {
    bench::SkipLevel(state, "the jobs could not be given (ForceQuestElement on the sample's quest elements)");
    return;
  }
  // Warmed up, the village has walked everywhere once: the world index has grown the quadrants its walkers use and
  // each flight and walk has been started once.
  for (int64_t i = 0; i < state.range(1) * 1000 / 33; ++i) {
    bench::Program().RunPlatformFrames(33);
    if (pGame->Update() != 0) {
      state.SkipWithError("a warm-up frame failed");
      return;
    }
  }
  bench::ScriptAllocationCounter luaCounter, animCounter, fxCounter;
  luaCounter.Start(bench::Program().Script()->GetState());
  animCounter.Start(bench::AnimationScriptsState());
  {
    // Every effect's script runs in one state, which outlives any effect.
    TLuaParticleSystem probe;
    fxCounter.Start(probe.GetState());
  }
  uint64_t uQuietFrames = 0, uQuietAllocations = 0, uFrames = 0, uAllAllocations = 0, uQuietAnimAllocations = 0;
  uint64_t uAnimAllocations = 0, uFxAllocations = 0;
  std::vector<double> vFrameTimes, vFrameCpuTimes;
  vFrameTimes.reserve(static_cast<size_t>(state.max_iterations));
  vFrameCpuTimes.reserve(static_cast<size_t>(state.max_iterations));
  // Each frame's time beside what it made and started, for telling what the slowest frames do.
  struct FrameRecord {
    double fMicroseconds, fCpuMicroseconds;
    Fingerprint before, after;
    uint64_t uFrame;
  };
  std::vector<FrameRecord> vRecords;
  vRecords.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    state.PauseTiming();
    bench::Program().RunPlatformFrames(33);
    const Fingerprint before = Take();
    const uint64_t uAllocations = bench::AllocationCount() + luaCounter.Count();
    const uint64_t uAnimBefore = animCounter.Count(), uFxBefore = fxCounter.Count();
    bench::OpenAllocationTrace();
    state.ResumeTiming();
    const double fCpuStart = bench::ThreadMicroseconds();
    const auto tStart = std::chrono::steady_clock::now();
    const ErrorCodeID result = pGame->Update();
    const auto tEnd = std::chrono::steady_clock::now();
    const double fCpuEnd = bench::ThreadMicroseconds();
    state.PauseTiming();
    vFrameTimes.push_back(std::chrono::duration<double, std::micro>(tEnd - tStart).count());
    vFrameCpuTimes.push_back(fCpuEnd - fCpuStart);
    const uint64_t uSpent = bench::AllocationCount() + luaCounter.Count() - uAllocations;
    const uint64_t uAnimSpent = animCounter.Count() - uAnimBefore;
    ++uFrames;
    uAnimAllocations += uAnimSpent;
    uFxAllocations += fxCounter.Count() - uFxBefore;
    uAllAllocations += uSpent;
    const Fingerprint after = Take();
    const bool bQuiet = after == before;
    vRecords.push_back({vFrameTimes.back(), vFrameCpuTimes.back(), before, after, uFrames});
    // Every frame's stacks are kept: the player meets the busy frames too.
    bench::CloseAllocationTrace(true);
    if (bQuiet) {
      ++uQuietFrames;
      uQuietAllocations += uSpent;
      uQuietAnimAllocations += uAnimSpent;
    }
    state.ResumeTiming();
    if (result != 0) {
      state.SkipWithError("a frame failed");
      break;
    }
  }
  luaCounter.Stop();
  animCounter.Stop();
  fxCounter.Stop();
  bench::PrintAllocationTrace(stderr, 40, uFrames);
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  state.counters["allocs_per_quiet_frame"] =
      uQuietFrames ? static_cast<double>(uQuietAllocations) / static_cast<double>(uQuietFrames) : 0.0;
  state.counters["anim_script_allocs_per_quiet_frame"] =
      uQuietFrames ? static_cast<double>(uQuietAnimAllocations) / static_cast<double>(uQuietFrames) : 0.0;
  state.counters["anim_script_allocs_per_frame"] =
      uFrames ? static_cast<double>(uAnimAllocations) / static_cast<double>(uFrames) : 0.0;
  state.counters["fx_script_allocs_per_frame"] =
      uFrames ? static_cast<double>(uFxAllocations) / static_cast<double>(uFrames) : 0.0;
  state.counters["allocs_per_frame"] =
      uFrames ? static_cast<double>(uAllAllocations) / static_cast<double>(uFrames) : 0.0;
  // Every block of the frame, wherever it was made: what the player's frame costs the heap.
  state.counters["all_blocks_per_frame"] =
      uFrames ? static_cast<double>(uAllAllocations + uAnimAllocations + uFxAllocations) / static_cast<double>(uFrames)
              : 0.0;
  if (std::getenv("BW_BENCH_SLOW_FRAMES")) {
    // By CPU time: on a shared machine the longest by the wall clock are mostly frames that waited for a core.
    std::sort(vRecords.begin(), vRecords.end(),
              [](const FrameRecord& a, const FrameRecord& b) { return a.fCpuMicroseconds > b.fCpuMicroseconds; });
    // The frame's number tells a periodic work (every so many seconds) from the village's own.
    std::fprintf(stderr,
                 "slowest frames: number, CPU us, wall us, objects (un)registered, sounds, effects, walks planned\n");
    for (size_t i = 0; i < std::min<size_t>(vRecords.size(), 15); ++i) {
      const FrameRecord& r = vRecords[i];
      std::fprintf(stderr, "%5llu %9.1f %9.1f %4llu %3llu %3llu %3llu\n", static_cast<unsigned long long>(r.uFrame),
                   r.fCpuMicroseconds, r.fMicroseconds,
                   static_cast<unsigned long long>(r.after.uRegistrations - r.before.uRegistrations),
                   static_cast<unsigned long long>(r.after.uSounds - r.before.uSounds),
                   static_cast<unsigned long long>(r.after.uEffects - r.before.uEffects),
                   static_cast<unsigned long long>(r.after.uPlans - r.before.uPlans));
    }
  }
  if (!vFrameTimes.empty()) {
    std::sort(vFrameTimes.begin(), vFrameTimes.end());
    const auto At = [&](double fShare) {
      return vFrameTimes[std::min(vFrameTimes.size() - 1, static_cast<size_t>(fShare * vFrameTimes.size()))];
    };
    state.counters["frame_median_us"] = At(0.5);
    state.counters["frame_p99_us"] = At(0.99);
    state.counters["frame_max_us"] = vFrameTimes.back();
    std::sort(vFrameCpuTimes.begin(), vFrameCpuTimes.end());
    state.counters["frame_cpu_median_us"] = vFrameCpuTimes[vFrameCpuTimes.size() / 2];
    state.counters["frame_cpu_p99_us"] =
        vFrameCpuTimes[std::min(vFrameCpuTimes.size() - 1, static_cast<size_t>(0.99 * vFrameCpuTimes.size()))];
    state.counters["frame_cpu_max_us"] = vFrameCpuTimes.back();
  }
  state.counters["quiet_share"] = uFrames ? static_cast<double>(uQuietFrames) / static_cast<double>(uFrames) : 0.0;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_VillageLifeFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 60})
    ->Args({3, 60})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

} // namespace
