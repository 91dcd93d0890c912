// The bottom HUD's frame with the village at its largest (255 villagers), opened from the game's own layout: the
// population summary (the mood counts walk every villager) and a villager's sheet. Goal: at most 0.05 ms a frame,
// and no heap allocation in a steady frame (the counter "allocations" is per frame). The game's own frame is not
// run: only the HUD's tick is measured.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/ui/MGBottomHUD.h"
#include "game/world/MGCharacter.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Arg 0: nothing selected (the population summary); arg 1: a villager's sheet.
void BM_BottomHUDFrame(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty() || !bench::AddVillagersOnTheGreen(255)) {
    bench::SkipLevel(state, sWhy.empty() ? "a villager could not be made" : sWhy);
    return;
  }
  MGBottomHUD* pHUD = bench::OpenTheGameLayout();
  if (!pHUD) {
    bench::SkipLevel(state, "the game's layout did not open");
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  if (state.range(0) == 1) {
    std::vector<HX2DObject*> vVillagers;
    HX2DObjectManager::GetObjectList(Class::MG_CHARACTER, vVillagers);
    pGame->SetSelectedSprite(vVillagers.empty() ? nullptr : dynamic_cast<MGCharacter*>(vVillagers.back()));
  }
  // The texts are laid out once; from then on a frame changes nothing unless the village does.
  for (int i = 0; i < 3; ++i) pHUD->ForceTick();
  uint64_t uAllocations = 0;
  for (auto _ : state) {
    const uint64_t uBefore = bench::AllocationCount();
    pHUD->OnTaskAnimate();
    uAllocations += bench::AllocationCount() - uBefore;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(uAllocations), benchmark::Counter::kAvgIterations);
  state.counters["sheet"] = pHUD->GetPanel() == MGBottomHUD::kCharacterSheet ? 1 : 0;
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  pGame->SetSelectedSprite(nullptr);
  TWindowManager::GetInstance()->DestroyAllWindows();
  MGGame::DestroyInstance();
}
BENCHMARK(BM_BottomHUDFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
