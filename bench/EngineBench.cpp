// Costs of the engine's hot paths: a Lua call through a bound global against a hand-written C function doing
// the same work, the per-frame update of a full registry, and the registry lookups objects use to find each
// other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "sdk/script/TScript.h"

namespace {

// ---- Bound call against a raw C function -------------------------------------------------------------------

// Each raw function is what one would write by hand without the binder: it reads the same arguments and pushes
// the same result with the bare Lua API, and calls the same target, so the difference is the binder's cost.

int Add(int a, int b) { return a + b; }

int RawAdd(lua_State* L) {
  lua_pushnumber(L, Add(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2))));
  return 1;
}

bool NameMatches(str sName, float fLimit) { return fLimit > 0.5f && sName.size() == 7; }

int RawNameMatches(lua_State* L) {
  size_t uLength = 0;
  const char* pName = lua_tolstring(L, 1, &uLength);
  lua_pushboolean(L, NameMatches(pName ? str(pName, uLength) : str(), static_cast<float>(lua_tonumber(L, 2))));
  return 1;
}

struct Counter {
  int m_iTotal = 0;
  int AddTo(int i) { return m_iTotal += i; }
};

// The object rides in the closure's upvalue, as the bound method's record holds it.
int RawAddTo(lua_State* L) {
  Counter* pCounter = static_cast<Counter*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushnumber(L, pCounter->AddTo(static_cast<int>(lua_tointeger(L, 1))));
  return 1;
}

const int kCallsPerRun = 1000;

// Runs `kCallsPerRun` calls of the global from a Lua loop.
void RunLoop(TScript& script, const char* sLoop) {
  lua_getglobal(script.GetState(), sLoop);
  lua_call(script.GetState(), 0, 0);
}

std::unique_ptr<TScript> MakeCallScript(Counter* pCounter) {
  auto pScript = std::make_unique<TScript>();
  lua_State* L = pScript->GetState();
  lua_register(L, "RawAdd", &RawAdd);
  lua_register(L, "RawNameMatches", &RawNameMatches);
  lua_pushlightuserdata(L, pCounter);
  lua_pushcclosure(L, &RawAddTo, 1);
  lua_setglobal(L, "RawAddTo");
  LuaBindFunction(L, "Add", &Add);
  LuaBindFunction(L, "NameMatches", &NameMatches);
  LuaBindMethod(L, "AddTo", pCounter, &Counter::AddTo);
  pScript->DoLuaString(lw::Format(
      "local N = %d "
      "function LoopRawAdd() local f, s = RawAdd, 0 for i = 1, N do s = f(i, 2) end end "
      "function LoopAdd() local f, s = Add, 0 for i = 1, N do s = f(i, 2) end end "
      "function LoopRawAddTo() local f, s = RawAddTo, 0 for i = 1, N do s = f(1) end end "
      "function LoopAddTo() local f, s = AddTo, 0 for i = 1, N do s = f(1) end end "
      "function LoopRawNameMatches() local f, s = RawNameMatches for i = 1, N do s = f('Bramble', 0.75) end end "
      "function LoopNameMatches() local f, s = NameMatches for i = 1, N do s = f('Bramble', 0.75) end end",
      kCallsPerRun));
  return pScript;
}

void BM_LuaCall(benchmark::State& state, const char* sLoop) {
  Counter counter;
  auto pScript = MakeCallScript(&counter);
  for (auto _ : state) RunLoop(*pScript, sLoop);
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  state.counters["per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerRun,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_LuaCall, raw_int_int, "LoopRawAdd");
BENCHMARK_CAPTURE(BM_LuaCall, bound_function_int_int, "LoopAdd");
BENCHMARK_CAPTURE(BM_LuaCall, raw_method_int, "LoopRawAddTo");
BENCHMARK_CAPTURE(BM_LuaCall, bound_method_int, "LoopAddTo");
BENCHMARK_CAPTURE(BM_LuaCall, raw_str_float, "LoopRawNameMatches");
BENCHMARK_CAPTURE(BM_LuaCall, bound_function_str_float, "LoopNameMatches");

// The two loops run alternately in each iteration so that both see the same machine; the counter is the
// bound call's time over the raw one's (the goal is at most 1.5).
void BM_LuaCallBoundOverRaw(benchmark::State& state, const char* sBoundLoop, const char* sRawLoop) {
  Counter counter;
  auto pScript = MakeCallScript(&counter);
  typedef std::chrono::steady_clock Clock;
  Clock::duration bound{}, raw{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    RunLoop(*pScript, sRawLoop);
    auto t1 = Clock::now();
    RunLoop(*pScript, sBoundLoop);
    auto t2 = Clock::now();
    raw += t1 - t0;
    bound += t2 - t1;
  }
  state.counters["ratio"] = static_cast<double>(bound.count()) / static_cast<double>(raw.count());
}
BENCHMARK_CAPTURE(BM_LuaCallBoundOverRaw, function_int_int, "LoopAdd", "LoopRawAdd");
BENCHMARK_CAPTURE(BM_LuaCallBoundOverRaw, method_int, "LoopAddTo", "LoopRawAddTo");
BENCHMARK_CAPTURE(BM_LuaCallBoundOverRaw, function_str_float, "LoopNameMatches", "LoopRawNameMatches");

// ---- Registry ----------------------------------------------------------------------------------------------

// More objects than one class may hold: 40 classes of 250.
const int kClasses = 40;
const int kPerClass = 250;
const ClassID kFirstClass = 100;

class Ticker : public HX2DObject {
 public:
  Ticker(const str& sName, ObjectID id) {
    m_sName = sName;
    m_ObjectID = id;
  }
  ErrorCodeID Update(float fDt) override {
    m_fAge += fDt;
    return 0;
  }
  float m_fAge = 0.f;
};

// A full registry for the length of one benchmark.
struct Registry {
  Registry() {
    HX2DObjectManager::CreateInstance();
    for (int c = 0; c < kClasses; ++c) {
      ClassID classID = static_cast<ClassID>(kFirstClass + c);
      HX2DObjectManager::RegisterClass(classID, lw::Format("Class%d", c));
      for (int i = 0; i < kPerClass; ++i) {
        ObjectID id = HX2DObjectManager::GetAvailableID(classID);
        HX2DObjectManager::RegisterObjectWithID(new Ticker(HX2DObjectManager::GetAvailableName(classID), id));
        vIDs.push_back(id);
      }
    }
  }
  ~Registry() {
    HX2DObjectManager::DeleteAll();
    HX2DObjectManager::DestroyInstance();
  }
  std::vector<ObjectID> vIDs;
};

void BM_ObjectManagerUpdate(benchmark::State& state) {
  Registry registry;
  HX2DObjectManager* pManager = HX2DObjectManager::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(pManager->Update(16.f));
  const double dObjects = static_cast<double>(registry.vIDs.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * dObjects));
  state.counters["objects"] = dObjects;
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * dObjects,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ObjectManagerUpdate);

void BM_LookupByID(benchmark::State& state) {
  Registry registry;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HX2DObjectManager::GetObjectByID(registry.vIDs[i]));
    i = (i + 7919) % registry.vIDs.size();
  }
}
BENCHMARK(BM_LookupByID);

// sClass: "first" or "last": where the name's class stands in the search over all classes.
void BM_LookupByName(benchmark::State& state, int iClass) {
  Registry registry;
  std::vector<str> vNames;
  for (int i = 0; i < kPerClass; ++i) vNames.push_back(lw::Format("Class%d_%d", iClass, i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HX2DObjectManager::GetObjectByName(vNames[i]));
    i = (i + 97) % vNames.size();
  }
}
BENCHMARK_CAPTURE(BM_LookupByName, all_classes_first, 0);
BENCHMARK_CAPTURE(BM_LookupByName, all_classes_last, kClasses - 1);

void BM_LookupByNameInClass(benchmark::State& state) {
  Registry registry;
  const ClassID classID = static_cast<ClassID>(kFirstClass + kClasses - 1);
  std::vector<str> vNames;
  for (int i = 0; i < kPerClass; ++i) vNames.push_back(lw::Format("Class%d_%d", kClasses - 1, i));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(HX2DObjectManager::GetObject(classID, vNames[i]));
    i = (i + 97) % vNames.size();
  }
}
BENCHMARK(BM_LookupByNameInClass);

} // namespace
