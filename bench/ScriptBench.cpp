// Costs of the script layer on the paths a level load and the frame loop take most: reading description
// fields, walking tables, calling Lua callbacks and quoting text into chunks.
#include <benchmark/benchmark.h>

#include <memory>

#include "sdk/script/LuaQuote.h"
#include "sdk/script/TScript.h"

namespace {

const char* kDescription =
    "Desc = { name = 'gnome', speed = 3.5, hunger = 0.2, moral = 80, kind = 'GNOME', visible = true,"
    "  anims = { 'walk', 'idle', 'work', 'talk' }, pos = { x = 100, y = 200 } }"
    "for i = 1, 40 do Desc['extra' .. i] = i end";

void BM_TableGetNumber(benchmark::State& state) {
  TScript script;
  script.DoLuaString(kDescription);
  std::unique_ptr<TLuaTable> desc(script.GetGlobalTable("Desc"));
  const str key = "speed";
  for (auto _ : state) benchmark::DoNotOptimize(desc->GetNumber(key, 0));
}
BENCHMARK(BM_TableGetNumber);

void BM_TableGetString(benchmark::State& state) {
  TScript script;
  script.DoLuaString(kDescription);
  std::unique_ptr<TLuaTable> desc(script.GetGlobalTable("Desc"));
  const str key = "name";
  for (auto _ : state) benchmark::DoNotOptimize(desc->GetString(key, ""));
}
BENCHMARK(BM_TableGetString);

void BM_TableWalk(benchmark::State& state) {
  TScript script;
  script.DoLuaString(kDescription);
  std::unique_ptr<TLuaTable> desc(script.GetGlobalTable("Desc"));
  for (auto _ : state) {
    TLuaObjectWrapper* pIter = nullptr;
    int n = 0;
    while (TLuaObjectWrapper* p = desc->GetNext(&pIter)) {
      ++n;
      delete p;
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_TableWalk);

void BM_RunFunction(benchmark::State& state) {
  TScript script;
  script.DoLuaString("function OnTick(dt) return dt * 2 end");
  lua_State* L = script.GetState();
  for (auto _ : state) {
    lua_getglobal(L, "OnTick");
    lua_pushnumber(L, 16);
    script.RunFunction(1, 1);
    benchmark::DoNotOptimize(script.PopNumber());
  }
}
BENCHMARK(BM_RunFunction);

void BM_LuaQuote(benchmark::State& state) {
  str text;
  for (int i = 0; i < 1024; ++i) text += static_cast<char>(i % 97 == 0 ? '"' : i % 61 == 0 ? '\n' : 'a' + i % 26);
  for (auto _ : state) benchmark::DoNotOptimize(lw::LuaQuote(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LuaQuote);

} // namespace
