// The village at work, headless: the sample level with 255 villagers (the most one class holds, less the places
// other creatures take among the pets), every one of them
// busy at the level's sources: half gathering at the berry bush, the others fixing, sweeping, cleaning, sowing,
// inspecting and playing music at the work places, no kind of action past its class's 255. One 33 ms game frame
// of that village beside a frame of the same 255 villagers standing idle: the work's own cost is the difference
// (goal: at most 0.5 ms a frame). Counters: heap allocations per frame (a counting operator new in this program,
// and the game script's lua_Alloc).
//
// The works are long and gentle (a period of hours, a tiny rate), so that no action ends, no source empties and
// every frame measured is a frame of the same work.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/script/TScript.h"

namespace {

const int kVillagers = 255;
// The timed works and the work places of the village they are done at.
const struct {
  const char* sConstructor;
  const char* sSource;
} kWorks[] = {
    {"Fix", "LD_bridge"},      {"Sweep", "LD_leaf_piles"},  {"Clean", "LD_old_well"},
    {"Sow", "LD_mill_field"},  {"Inspect", "LD_mill_wheel"}, {"Musique", "LD_leaf_piles"},
};
const int kWorkCount = static_cast<int>(sizeof(kWorks) / sizeof(kWorks[0]));


// The work written in villager i's table: every other one gathers, the rest take the timed works in turn.
str WorkOf(int i) {
  if (i % 2 == 0)
    return "Gather{ state = 1, source = 'LD_berry_bush', collectTime = 36000, gather_factor = 0.0001 }";
  const auto& work = kWorks[(i / 2) % kWorkCount];
  return lw::Format("%s{ state = 1, interaction = '%s', fixTime = 36000, fix_factor = 0.0001 }", work.sConstructor,
                    work.sSource);
}

// As many villagers as the classes hold (255, less the pets' class's places other creatures take) on the village
// green, at work (bWorking) or standing. False when one could not be made.
bool Populate(bool bWorking) {
  const int iVillagers =
      std::min(kVillagers, kVillagers - static_cast<int>(HX2DObjectManager::GetObjectCount(Class::MG_ANIMAL)));
  for (int i = 0; i < iVillagers; ++i) {
    const str sLua = lw::Format(
        "Character{ type = '%s', name = 'Worker_%d', positionX = %d, positionY = %d, moral = 80, metiers = { "
        "nature = { level = 1 }, exploration = { level = 0 }, knowledge = { level = 0 }, music = { level = 1 } }%s }",
        bench::kVillagerKinds[i % 4], i, (i % 16) * 20, 780 + (i / 16) * 8, bWorking ? (", " + WorkOf(i)).c_str() : "");
    if (!bench::Program().Script()->DoLuaString(sLua)) return false;
  }
  return HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER) == static_cast<size_t>(iVillagers);
}

// One 33 ms frame of the game after another, the 255 villagers standing (arg 0) or at work (arg 1).
void BM_FrameOfTheVillageAtWork(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  bench::RemoveVillagers();
  if (!Populate(state.range(0) == 1)) {
    bench::SkipLevel(state, "a villager or its work could not be made (do the level's sources exist?)");
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  // A few frames first: every work started, every list grown.
  for (int i = 0; i < 30; ++i) {
    bench::Program().Backend()->Advance(33);
    if (pGame->Update() != 0) {
      bench::SkipLevel(state, "a frame failed");
      return;
    }
  }
  bench::ScriptAllocationCounter luaCounter;
  luaCounter.Start(bench::Program().Script()->GetState());
  const uint64_t uAllocationsBefore = bench::AllocationCount();
  int64_t iFrames = 0;
  for (auto _ : state) {
    bench::Program().Backend()->Advance(33);
    if (pGame->Update() != 0) {
      state.SkipWithError("a frame failed");
      break;
    }
    ++iFrames;
  }
  const uint64_t uCppAllocations = bench::AllocationCount() - uAllocationsBefore;
  luaCounter.Stop();
  const double dFrames = iFrames > 0 ? static_cast<double>(iFrames) : 1.0;
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  state.counters["gathering"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_GATHER));
  state.counters["cpp_allocs_per_frame"] = static_cast<double>(uCppAllocations) / dFrames;
  state.counters["lua_allocs_per_frame"] = static_cast<double>(luaCounter.Count()) / dFrames;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_FrameOfTheVillageAtWork)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
