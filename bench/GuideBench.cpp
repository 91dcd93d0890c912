// The faery guide's share of a frame in the village at its largest (255 villagers, all idle, so that the idle
// tip's walk looks at every brain): the event scheduler and the events' own updates, the tutorial, and the three
// tip countdowns, as the game's frame runs them (goal: at most 0.05 ms a frame, no allocation). Arg 0 is the same
// level emptied of its villagers.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/play/MGTips.h"

namespace {

void BM_GuideFrame(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  if (state.range(0) == 0) {
    bench::RemoveVillagers();
  } else if (!bench::AddVillagersOnTheGreen(255)) {
    bench::SkipLevel(state, "a villager could not be made");
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  pGame->SetGameState(GameState::PLAYING);
  pGame->SetInLinearTutorial(false);
  MGIEventManager* pEvents = pGame->GetEventManager();
  MGITutorial* pTutorial = pGame->GetTutorial();
  MGTips& tips = pGame->GetGameTips();
  // A cleanable shop object keeps the shop's countdown running as well.
  tips.SetShopObjectCleanable("SO_lantern_string", true);
  std::vector<HX2DObject*> vEvents;
  HX2DObjectManager::GetObjectList(Class::MG_EVENT, vEvents);
  uint64_t uAllocations = 0;
  int64_t iFrames = 0;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    if (pEvents) pEvents->Update(33.f);
    for (HX2DObject* pEvent : vEvents) pEvent->Update(33.f);
    if (pTutorial) pTutorial->Update(33.f);
    tips.Update(33.f);
    uAllocations += bench::AllocationCount() - uBefore;
    ++iFrames;
  }
  state.counters["allocations_per_frame"] = iFrames ? static_cast<double>(uAllocations) / iFrames : 0.0;
  state.counters["events"] = static_cast<double>(vEvents.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_GuideFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
