// The quests of the sample level, headless: one 33 ms frame of every quest's and quest element's own update, each
// element at its maximum of workers so that the per-worker callbacks all run (arg 0: the sample's scripts; arg 1:
// every callback and condition they name answered by a script that returns at once, the difference being what
// the scripts' bodies cost); and the walk the pointer's source preview makes for one carried villager over every
// source of the level (each quest it qualifies for, each element aimed at the source, CanStart).
#include <benchmark/benchmark.h>

#include <array>
#include <list>
#include <vector>

#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGGame.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSource.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

TScript* Script() { return TWindowManager::GetInstance()->GetScript(); }

str LoadLevel() {
  std::array<double, bench::kLevelStages> times{};
  return bench::LoadSampleLevel(times);
}

template <class T>
std::vector<T*> ObjectsOf(ClassID classID) {
  std::vector<T*> v;
  for (const auto& entry : HX2DObjectManager::GetIDMap(classID)) {
    if (T* p = dynamic_cast<T*>(entry.second)) v.push_back(p);
  }
  return v;
}

// Every element filled up to its maximum with villagers made for it; false when one could not be made.
bool FillElements(const std::vector<MGQuestElement*>& vElements) {
  int iMade = 0;
  for (MGQuestElement* pElement : vElements) {
    while (pElement->GetNumberOfUsers() + pElement->GetStandbyCount() < pElement->GetMaxUsers()) {
      const str sName = lw::Format("QuestBench_%d", iMade++);
      const str sLua = lw::Format("Character{ type = 'gnome', name = '%s', positionX = 0, positionY = 800 }",
                                  sName.c_str());
      MGCharacter* pCharacter = nullptr;
      if (Script()->DoLuaString(sLua)) {
        pCharacter = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sName));
      }
      if (!pCharacter || pElement->RegisterUser(pCharacter) != 0) return false;
    }
  }
  return true;
}

// Each Lua function the quests and elements name becomes one that answers at once, with a result of its kind.
void StubCallbacks(const std::vector<MGQuest*>& vQuests, const std::vector<MGQuestElement*>& vElements) {
  auto stub = [](const str& sName, const char* sResult) {
    if (!sName.empty()) Script()->DoLuaString(sName + " = function() return " + sResult + " end");
  };
  for (MGQuest* pQuest : vQuests) {
    MGQuestDesc desc;
    pQuest->Description(&desc);
    stub(desc.m_sUpdateCallback, "true");
  }
  for (MGQuestElement* pElement : vElements) {
    MGQuestElementDesc desc;
    pElement->Description(&desc);
    stub(desc.m_sUpdateCallback, "true");
    stub(desc.m_sGetProgressCallback, "50");
    stub(desc.m_sWorkBeginCondition, "true");
    stub(desc.m_sEndCondition, "false");
    stub(desc.m_sBeginCondition, "true");
  }
}

void BM_QuestFrame(benchmark::State& state) {
  const str sWhy = LoadLevel();
  if (!sWhy.empty()) {
    MGGame::DestroyInstance();
    state.SkipWithError(sWhy.c_str());
    return;
  }
  const std::vector<MGQuest*> vQuests = ObjectsOf<MGQuest>(Class::MG_QUEST);
  const std::vector<MGQuestElement*> vElements = ObjectsOf<MGQuestElement>(Class::MG_QUEST_ELEMENT);
  if (!FillElements(vElements)) {
    MGGame::DestroyInstance();
    state.SkipWithError("a worker could not be made");
    return;
  }
  if (state.range(0) == 1) StubCallbacks(vQuests, vElements);
  int iUsers = 0;
  for (MGQuestElement* pElement : vElements) iUsers += pElement->GetNumberOfUsers();
  for (auto _ : state) {
    for (MGQuest* pQuest : vQuests) benchmark::DoNotOptimize(pQuest->Update(33.f));
    for (MGQuestElement* pElement : vElements) benchmark::DoNotOptimize(pElement->Update(33.f));
  }
  state.counters["quests"] = static_cast<double>(vQuests.size());
  state.counters["elements"] = static_cast<double>(vElements.size());
  state.counters["workers"] = iUsers;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_QuestFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The questions the source preview asks while a villager is carried, over every source in turn.
void BM_SourcePreviewWalk(benchmark::State& state) {
  const str sWhy = LoadLevel();
  if (!sWhy.empty()) {
    MGGame::DestroyInstance();
    state.SkipWithError(sWhy.c_str());
    return;
  }
  const std::vector<MGCharacter*> vCharacters = ObjectsOf<MGCharacter>(Class::MG_CHARACTER);
  const std::vector<MGSource*> vSources = ObjectsOf<MGSource>(Class::MG_SOURCE);
  const std::vector<MGQuest*> vQuests = ObjectsOf<MGQuest>(Class::MG_QUEST);
  if (vCharacters.empty()) {
    MGGame::DestroyInstance();
    state.SkipWithError("the level has no villager");
    return;
  }
  MGCharacter* pCarried = vCharacters.front();
  for (auto _ : state) {
    for (MGSource* pSource : vSources) {
      bool bFound = false;
      for (MGQuest* pQuest : vQuests) {
        if (bFound || pQuest->IsCompleted() || !pQuest->AreRequirementsMetByCharacter(pCarried)) continue;
        for (MGQuestElement* pElement : pQuest->GetQuestElements()) {
          if (pElement->GetInteraction() != pSource->GetName()) continue;
          str sReason;
          if (pElement->CanStart(pCarried, sReason)) {
            bFound = true;
            break;
          }
          benchmark::DoNotOptimize(pElement->GetRequirementsText(pCarried));
        }
      }
      benchmark::DoNotOptimize(bFound);
    }
  }
  state.counters["sources"] = static_cast<double>(vSources.size());
  state.counters["quests"] = static_cast<double>(vQuests.size());
  MGGame::DestroyInstance();
}
BENCHMARK(BM_SourcePreviewWalk)->Unit(benchmark::kMicrosecond);

} // namespace
