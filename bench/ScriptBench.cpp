// Costs of the script layer on the paths a level load and the frame loop take most: reading description
// fields, walking tables, calling Lua callbacks and quoting text into chunks; and what the script limits cost.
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

// What the instruction hook and the counting allocator cost a busy script: a loop that builds and drops tables,
// in a game state (arg 1) and in a plain Lua state (arg 0) for comparison.
const char* kBusyLoop = "local n = 0; for i = 1, 200000 do local t = { i, i * 2 }; n = n + t[2] end; return n";

void BM_BusyScript(benchmark::State& state) {
  TScript script;
  lua_State* plain = luaL_newstate();
  lua_State* L = state.range(0) ? script.GetState() : plain;
  luaL_loadstring(L, kBusyLoop);
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    if (state.range(0)) script.RunFunction(0, 1);
    else lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(plain);
}
BENCHMARK(BM_BusyScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bounded pattern functions against Lua's own on a long text (arg 1: the game's, arg 0: Lua's).
void BM_PatternGsub(benchmark::State& state) {
  TScript script;
  lua_State* plain = luaL_newstate();
  luaL_openlibs(plain);
  lua_State* L = state.range(0) ? script.GetState() : plain;
  luaL_loadstring(L, "local text = string.rep('key = value, ', 20000)"
                     "return select(2, text:gsub('(%w+)%s*=%s*(%w+)', '%2=%1'))");
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  lua_close(plain);
}
BENCHMARK(BM_PatternGsub)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LuaQuote(benchmark::State& state) {
  str text;
  for (int i = 0; i < 1024; ++i) text += static_cast<char>(i % 97 == 0 ? '"' : i % 61 == 0 ? '\n' : 'a' + i % 26);
  for (auto _ : state) benchmark::DoNotOptimize(lw::LuaQuote(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LuaQuote);

} // namespace
