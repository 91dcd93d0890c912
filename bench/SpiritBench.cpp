// The wood's spirit with a crowd to frighten: 254 villagers (with the spirit's own pet, the most the pets' class
// holds) standing in the Whispering Wood of the sample level. The spirit's zone scan with what runs after it in a
// frame (the attack under way: its drain and its path), and its decision among them (the weakest found, the
// attack made and its path planned).
#include <benchmark/benchmark.h>

#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"
#include "sdk/script/TScript.h"

namespace {

const int kVillagers = 254;

// The sample level with its villagers brought to kVillagers, all in the wood; its spirit, or null.
MGSpirit* LoadCrowdedWood(str& sWhy) {
  sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) return nullptr;
  TScript* pScript = bench::Program().Script();
  for (int i = static_cast<int>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER)); i < kVillagers; ++i) {
    // Every moral a little different, so that the weakest is one villager.
    const str sLua = lw::Format(
        "Character{ type = '%s', name = 'Wood_%d', positionX = %d, positionY = %d, moral = %g, metiers = { "
        "nature = { level = 0 }, exploration = { level = %d }, knowledge = { level = 0 }, music = { level = 0 } } }",
        bench::kVillagerKinds[i % 4], i, -1900 + (i % 20) * 50, 350 + (i / 20) * 40, 60.0 + (i % 37) * 0.5, i % 3);
    if (!pScript->DoLuaString(sLua)) {
      sWhy = "a villager could not be made";
      return nullptr;
    }
  }
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    auto* pCharacter = static_cast<MGCharacter*>(entry.second);
    if (pCharacter->GetName().compare(0, 5, "Wood_") != 0)
      pCharacter->SetPosition(TVec2(-1500.f + static_cast<float>(entry.first & 0xFF), 600.f), true);
  }
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_PNJ))
    if (auto* pSpirit = dynamic_cast<MGSpirit*>(entry.second)) return pSpirit;
  sWhy = "the level has no spirit";
  return nullptr;
}

// The crowded wood's spirit's brain after its first scan (which finds the crowd); null, the bench skipped, when the
// scene could not be set up.
MGSpiritBrain* ScannedCrowdedWood(benchmark::State& state) {
  str sWhy;
  MGSpirit* pSpirit = LoadCrowdedWood(sWhy);
  if (!pSpirit) {
    bench::SkipLevel(state, sWhy);
    return nullptr;
  }
  MGSpiritBrain* pBrain = pSpirit->GetBrain();
  pBrain->Update(200.f);
  return pBrain;
}

// One frame of the spirit's mind with a scan in it: the villagers counted (the same ones each time), then the
// running attack's frame.
void BM_SpiritScanWith254Villagers(benchmark::State& state) {
  MGSpiritBrain* pBrain = ScannedCrowdedWood(state);
  if (!pBrain) return;
  // The decision after the first scan starts the attack.
  pBrain->Update(0.f);
  for (auto _ : state) {
    if (pBrain->Update(200.f) != 0) {
      state.SkipWithError("a frame of the spirit failed");
      break;
    }
  }
  state.counters["counted"] = static_cast<double>(pBrain->GetCharacterSet().size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SpiritScanWith254Villagers)->Unit(benchmark::kMicrosecond);

// The spirit's decision among the crowd: its queue emptied, then the weakest villager found and the attack on it
// made and started (its path planned).
void BM_SpiritDecisionAmong254Villagers(benchmark::State& state) {
  MGSpiritBrain* pBrain = ScannedCrowdedWood(state);
  if (!pBrain) return;
  for (auto _ : state) {
    if (pBrain->ResetIntentions(false) != 0 || pBrain->Update(0.f) != 0) {
      state.SkipWithError("a decision failed");
      break;
    }
  }
  state.counters["counted"] = static_cast<double>(pBrain->GetCharacterSet().size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SpiritDecisionAmong254Villagers)->Unit(benchmark::kMicrosecond);

} // namespace
