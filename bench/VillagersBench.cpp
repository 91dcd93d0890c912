// The village at its largest, headless: 255 villagers (the most one class holds) with their pets in the sample
// level. The creation of the 247 beyond the level's eight through the Character constructor; a game frame of the
// full village beside a frame of the same level emptied of its villagers (goal: the villagers' own update at most
// 1 ms a frame); and the villagers' and pets' own updates alone, without the sprites' animation advance.
#include <benchmark/benchmark.h>

#include <list>

#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimationFrames.h"
#include "game/play/MGGame.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/script/TScript.h"

namespace {

const int kVillagers = 255;

void BM_CreateVillagersUpToTheCap(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const str sWhy = bench::LoadSampleLevel();
    if (!sWhy.empty()) {
      bench::SkipLevel(state, sWhy);
      return;
    }
    bench::RemoveVillagers();
    state.ResumeTiming();
    const bool bAll = bench::AddVillagersOnTheGreen(kVillagers);
    state.PauseTiming();
    MGGame::DestroyInstance();
    state.ResumeTiming();
    if (!bAll) {
      state.SkipWithError("a villager could not be made");
      return;
    }
  }
  state.counters["villagers"] = kVillagers;
}
BENCHMARK(BM_CreateVillagersUpToTheCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// One 33 ms frame of the game after another, with the level's villagers (arg 0: none, arg 1: 255).
void BM_FrameOfTheVillage(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  bench::RemoveVillagers();
  if (state.range(0) == 1 && !bench::AddVillagersOnTheGreen(kVillagers)) {
    bench::SkipLevel(state, "a villager could not be made");
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  for (auto _ : state) {
    bench::Program().Backend()->Advance(33);
    if (pGame->Update() != 0) {
      state.SkipWithError("a frame failed");
      break;
    }
  }
  state.counters["villagers"] = static_cast<double>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER));
  MGGame::DestroyInstance();
}
BENCHMARK(BM_FrameOfTheVillage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The villagers' and pets' own updates of one 33 ms frame, as the registry calls them.
void BM_VillagersOwnUpdate(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty() || !bench::AddVillagersOnTheGreen(kVillagers)) {
    bench::SkipLevel(state, sWhy.empty() ? "a villager could not be made" : sWhy);
    return;
  }
  std::vector<HX2DObject*> vObjects, vPets;
  HX2DObjectManager::GetObjectList(Class::MG_CHARACTER, vObjects);
  HX2DObjectManager::GetObjectList(Class::MG_ANIMAL, vPets);
  vObjects.insert(vObjects.end(), vPets.begin(), vPets.end());
  for (auto _ : state) {
    for (HX2DObject* pObject : vObjects) {
      if (pObject->Update(33.f) != 0) {
        state.SkipWithError("an update failed");
        break;
      }
    }
  }
  state.counters["objects"] = static_cast<double>(vObjects.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_VillagersOwnUpdate)->Unit(benchmark::kMicrosecond);

// What the 247 villagers' creation spends counting frames: every kind's 103 animations read for each villager
// (arg 0), or each file read once and then remembered, as while a game runs (arg 1).
void BM_CountVillagerFrames(benchmark::State& state) {
  bench::Program().Backend();
  const char* const kFolders[] = {"dryade", "farfadet", "gnome", "pixies"};
  const char* const kSuffixes[] = {
      "waitface", "waithappyface", "waitsadface", "waitanim", "waitsucessface", "walkleft", "walkface", "walkback",
      "walkfaceleft", "walkbackleft", "impossibleaction", "buildfaceleft", "buildbackleft", "danceface",
      "fleeface", "fleeback", "fleeleft", "fleefaceleft", "fleebackleft", "collectbackleft", "collectfaceleft",
      "ondragface", "draggedface", "dropface", "inspectbackleft", "inspectfaceleft", "playmusicface",
      "cleanbackleft", "cleanfaceleft", "scaredface", "waiteatface", "waitcarryobjectface",
      "waitcarryobjectback", "waitcarryobjectleft", "waitcarryobjectfaceleft", "waitcarryobjectbackleft",
      "waittalkface", "waittalkback", "waittalkleft", "waittalkfaceleft", "waittalkbackleft", "waitlaughtface",
      "waitlaughtback", "waitlaughtleft", "waitlaughtfaceleft", "waitlaughtbackleft"};
  const size_t uSuffixes = sizeof(kSuffixes) / sizeof(kSuffixes[0]);
  const int kAnimationsPerVillager = 103;
  for (auto _ : state) {
    HX2DSetAnimationFrameCache(state.range(0) == 1);
    for (int i = 8; i < kVillagers; ++i) {
      const str sFolder = kFolders[i % 4];
      for (int a = 0; a < kAnimationsPerVillager; ++a) {
        unsigned int uiFrames = 0;
        const str sFile = "anim/characters/" + sFolder + "/" + sFolder + kSuffixes[a % uSuffixes] + ".xml";
        if (HX2DCountAnimationFrames({sFile}, uiFrames) != 0) {
          state.SkipWithError(("a frame file is missing: " + sFile).c_str());
          HX2DSetAnimationFrameCache(false);
          return;
        }
      }
    }
    HX2DSetAnimationFrameCache(false);
  }
}
BENCHMARK(BM_CountVillagerFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
