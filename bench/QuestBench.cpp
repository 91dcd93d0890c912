// The quests' part of a frame in the sample level, headless: every quest's and quest element's own update, each
// element at its maximum of workers so that every per-worker callback runs, plus the source preview the pointer
// makes for one carried villager (the game's own preview, one source per frame, the level's sources in turn).
// Reported: the time per frame, and how much of it is spent running Lua (lua_share) and previewing
// (preview_share), both measured on frames played before the timed ones, the quests' scripts clocked from entry to
// return.
// With arg 1 every callback and condition the quests name is first replaced by a script that answers at once: the
// difference between the two is what the sample's script bodies cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <lua5.1/lua.hpp>

#include "bench/SampleLevel.h"
#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSource.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

using Clock = std::chrono::steady_clock;

TScript* Script() { return TWindowManager::GetInstance()->GetScript(); }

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

// The time spent in the quests' scripts: each function a quest or an element names is wrapped, for the measured
// frames only, in a script that clocks it from its entry to its return (what it calls in the game counts as its
// own). The game's script keeps its own instruction-counting hook, so the clock cannot be a Lua hook.
struct LuaClock {
  static int s_iDepth;
  static Clock::time_point s_Entered;
  static Clock::duration s_Spent;
  static int Enter(lua_State*) {
    if (s_iDepth++ == 0) s_Entered = Clock::now();
    return 0;
  }
  static int Leave(lua_State*) {
    if (s_iDepth > 0 && --s_iDepth == 0) s_Spent += Clock::now() - s_Entered;
    return 0;
  }
};
int LuaClock::s_iDepth = 0;
Clock::time_point LuaClock::s_Entered;
Clock::duration LuaClock::s_Spent{};

// Every Lua function the quests and elements name, once each.
std::vector<str> NamedFunctions(const std::vector<MGQuest*>& vQuests, const std::vector<MGQuestElement*>& vElements) {
  std::vector<str> vNames;
  auto add = [&vNames](const str& sName) {
    if (!sName.empty() && std::find(vNames.begin(), vNames.end(), sName) == vNames.end()) vNames.push_back(sName);
  };
  for (MGQuest* pQuest : vQuests) {
    MGQuestDesc desc;
    pQuest->Description(&desc);
    add(desc.m_sUpdateCallback);
    add(desc.m_sNewStartCallback);
    add(desc.m_sEndCallback);
  }
  for (MGQuestElement* pElement : vElements) {
    MGQuestElementDesc desc;
    pElement->Description(&desc);
    for (const str* pName : {&desc.m_sUpdateCallback, &desc.m_sGetProgressCallback, &desc.m_sWorkBeginCondition,
                             &desc.m_sEndCondition, &desc.m_sBeginCondition, &desc.m_sBeginCallback,
                             &desc.m_sOnlyFirstTimeCallback, &desc.m_sCancelCallback, &desc.m_sEndCallback,
                             &desc.m_sFirstClicCallback}) {
      add(*pName);
    }
  }
  return vNames;
}

// Wraps (bClocked) or unwraps the named functions in the clock.
bool ClockFunctions(const std::vector<str>& vNames, bool bClocked) {
  lua_State* L = Script()->GetState();
  lua_register(L, "QuestBenchEnter", &LuaClock::Enter);
  lua_register(L, "QuestBenchLeave", &LuaClock::Leave);
  bool bOk = Script()->DoLuaString(
      "QuestBenchOriginals = QuestBenchOriginals or {} "
      "function QuestBenchClock(f) "
      "  local enter, leave = QuestBenchEnter, QuestBenchLeave "
      "  local function finish(ok, ...) leave() if not ok then error((...), 0) end return ... end "
      "  return function(...) enter() return finish(pcall(f, ...)) end "
      "end");
  for (const str& sName : vNames) {
    const str sKey = "QuestBenchOriginals['" + sName + "']";
    bOk = Script()->DoLuaString(bClocked ? "if type(" + sName + ") == 'function' then " + sKey + " = " + sName + " " +
                                               sName + " = QuestBenchClock(" + sName + ") end"
                                         : "if " + sKey + " then " + sName + " = " + sKey + " " + sKey + " = nil end") &&
          bOk;
  }
  return bOk;
}

// One frame of the quests: every quest, every element, then the preview of one source. The number of updates that
// failed is added to iFailures; the time of the preview to previewTime.
void PlayQuestFrame(const std::vector<MGQuest*>& vQuests, const std::vector<MGQuestElement*>& vElements,
                    MGGame* pGame, MGCharacter* pCarried, MGSource* pSource, int& iFailures,
                    Clock::duration* pPreviewTime) {
  for (MGQuest* pQuest : vQuests) iFailures += pQuest->Update(33.f) != 0 ? 1 : 0;
  for (MGQuestElement* pElement : vElements) iFailures += pElement->Update(33.f) != 0 ? 1 : 0;
  const Clock::time_point start = pPreviewTime ? Clock::now() : Clock::time_point();
  pGame->GetPointerInput().PreviewSource(pCarried, pSource);
  if (pPreviewTime) *pPreviewTime += Clock::now() - start;
}

void BM_QuestFrame(benchmark::State& state) {
  const str sWhy = bench::LoadSampleLevel();
  if (!sWhy.empty()) {
    bench::SkipLevel(state, sWhy);
    return;
  }
  MGGame* pGame = MGGame::GetInstance();
  const std::vector<MGQuest*> vQuests = ObjectsOf<MGQuest>(Class::MG_QUEST);
  const std::vector<MGQuestElement*> vElements = ObjectsOf<MGQuestElement>(Class::MG_QUEST_ELEMENT);
  const std::vector<MGSource*> vSources = ObjectsOf<MGSource>(Class::MG_SOURCE);
  MGCharacter* pCarried = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, "Fernia"));
  if (!pCarried || vSources.empty() || vElements.empty()) {
    bench::SkipLevel(state, "the level has no Fernia, no source or no quest element");
    return;
  }
  if (!FillElements(vElements)) {
    bench::SkipLevel(state, "a worker could not be made");
    return;
  }
  if (state.range(0) == 1) StubCallbacks(vQuests, vElements);
  int iUsers = 0;
  for (MGQuestElement* pElement : vElements) iUsers += pElement->GetNumberOfUsers();

  // Measured frames: the share of Lua and of the preview. The elements' first-percent delays run out on the way,
  // as they do in a game.
  const int kMeasuredFrames = 300;
  const std::vector<str> vNames = NamedFunctions(vQuests, vElements);
  int iFailures = 0;
  Clock::duration previewTime{};
  LuaClock::s_iDepth = 0;
  LuaClock::s_Spent = Clock::duration{};
  if (!ClockFunctions(vNames, true)) {
    bench::SkipLevel(state, "the quests' functions could not be clocked");
    return;
  }
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kMeasuredFrames; ++i) {
    PlayQuestFrame(vQuests, vElements, pGame, pCarried, vSources[i % vSources.size()], iFailures, &previewTime);
  }
  const Clock::duration frameTime = Clock::now() - start;
  if (!ClockFunctions(vNames, false)) {
    bench::SkipLevel(state, "the quests' functions could not be given back");
    return;
  }
  if (iFailures != 0) {
    bench::SkipLevel(state, lw::Format("%d quest updates failed: the frame would not be the game's", iFailures));
    return;
  }

  size_t uSource = 0;
  for (auto _ : state) {
    PlayQuestFrame(vQuests, vElements, pGame, pCarried, vSources[uSource], iFailures, nullptr);
    uSource = (uSource + 1) % vSources.size();
  }
  state.counters["quests"] = static_cast<double>(vQuests.size());
  state.counters["elements"] = static_cast<double>(vElements.size());
  state.counters["workers"] = iUsers;
  state.counters["sources"] = static_cast<double>(vSources.size());
  state.counters["lua_share"] = std::chrono::duration<double>(LuaClock::s_Spent).count() /
                                std::chrono::duration<double>(frameTime).count();
  state.counters["preview_share"] = std::chrono::duration<double>(previewTime).count() /
                                    std::chrono::duration<double>(frameTime).count();
  state.counters["failed_updates"] = iFailures;
  MGGame::DestroyInstance();
}
BENCHMARK(BM_QuestFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
