#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaLimits.h"
#include "tests/sdk/script/ScriptTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

// Reads of the thread's processor-time clock, each a system call: counted by this program's own clock_gettime, put
// in front of the C library's.
std::atomic<int> g_iThreadClockReads{0};

} // namespace

extern "C" int clock_gettime(clockid_t id, timespec* pTime) noexcept {
  using ClockFunction = int (*)(clockid_t, timespec*);
  static const ClockFunction s_fnLibrary = reinterpret_cast<ClockFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (id == CLOCK_THREAD_CPUTIME_ID) ++g_iThreadClockReads;
  return s_fnLibrary(id, pTime);
}

namespace {

// Small limits keep each runaway script short; the defaults are checked on their own.
class LuaLimitsTest : public ScriptTest {
protected:
  static constexpr long long kBudget = 2000000;
  static constexpr size_t kMemory = size_t(16) << 20;

  void SetUp() override {
    ScriptTest::SetUp();
    m_pLimits = lw::LuaLimits::Of(L);
    ASSERT_NE(m_pLimits, nullptr);
    m_pLimits->SetInstructionMax(kBudget);
    m_pLimits->SetMemoryMax(kMemory);
  }

  // The state still runs scripts and answers the program afterwards.
  void ExpectStateWorks() {
    m_vErrors.clear();
    EXPECT_TRUE(m_pScript->DoLuaString("Fine = 0; for i = 1, 1000 do Fine = Fine + 1 end")) << LastError();
    EXPECT_EQ(m_pScript->GetGlobalNumber("Fine"), 1000);
    EXPECT_FALSE(m_pLimits->IsBudgetSpent());
    EXPECT_EQ(lua_gettop(L), 0);
  }

  lw::LuaLimits* m_pLimits = nullptr;
};

// Endless loops fail with a reported error however they try to carry on: pcall, xpcall with a looping handler,
// coroutines, and a script file run from the script through RunScript (a nested call from C++).
TEST_F(LuaLimitsTest, AnEndlessLoopIsStoppedAndReportedWhateverCatchesItsError) {
  ASSERT_TRUE(WriteUserFile("user:loop.lua", Fixture("endless_loop.lua")));
  const str cases[] = {
      Fixture("endless_loop.lua"),
      Fixture("endless_loop_in_pcall.lua"),
      "Reached = false; for i = 1, 100 do pcall(RunScript, 'user:loop.lua') end; Reached = true",
      "Reached = false; local ok = pcall(string.gsub, string.rep('a', 100), 'a', function() while true do end end);"
      "Reached = true",
      "Reached = false; local t = setmetatable({}, { __index = function(t, k) while true do end end });"
      "while true do pcall(function() return t.x end) end",
  };
  for (const str& text : cases) {
    SCOPED_TRACE(text);
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(text));
    EXPECT_TRUE(ErrorsMention("script stopped: it ran more than 2000000 instructions in one call")) << LastError();
    EXPECT_EQ(m_pScript->GetGlobalString("Reached", "nil"), "nil") << "the script went on after its budget ran out";
    ExpectStateWorks();
  }
}

// The budget is per call from the program: many calls that each stay under it all run, and a queued command run
// by a function the program calls every frame gets stopped without stopping the next frame.
TEST_F(LuaLimitsTest, TheBudgetIsGivenBackForEachCallFromTheProgram) {
  Run("function Work() local n = 0; for i = 1, 300000 do n = n + i end; return n end");
  for (int i = 0; i < 20; ++i) {
    lua_getglobal(L, "Work");
    ASSERT_EQ(m_pScript->RunFunction(0, 1), 0) << LastError();
    EXPECT_EQ(m_pScript->PopNumber(), 300000.0 * 300001.0 / 2);
  }
  Run("Queue = { function() while true do end end }"
      "function OnIdle() local q = Queue; Queue = {}; for i = 1, #q do pcall(q[i]) end; Frames = (Frames or 0) + 1 end");
  lua_getglobal(L, "OnIdle");
  EXPECT_NE(m_pScript->RunFunction(0, 0), 0);
  EXPECT_TRUE(ErrorsMention("script stopped")) << LastError();
  lua_getglobal(L, "OnIdle");
  EXPECT_EQ(m_pScript->RunFunction(0, 0), 0) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalNumber("Frames"), 1);
  ExpectStateWorks();
}

// A script over the memory cap fails with "not enough memory", what it built is reclaimed, and the program can
// still push values into the state even while a global holds memory close to the cap.
TEST_F(LuaLimitsTest, AScriptOverTheMemoryCapFailsAndTheStateGoesOn) {
  // What a script allocates, and the string.rep of each entry of the hog, count against the budget too, and so
  // does the time the collector takes: filling the cap takes more than the small one, and the time that budget
  // allows must outlast the allocator of a sanitized build (several times slower at every block), so that what
  // stops these scripts is the cap and nothing else.
  m_pLimits->SetInstructionMax(2000000000);
  const size_t before = m_pLimits->GetMemoryUsed();
  EXPECT_FALSE(m_pScript->DoLuaString("local t = {}; for i = 1, 1e9 do t[i] = i end"));
  EXPECT_TRUE(ErrorsMention("not enough memory")) << LastError();
  EXPECT_LT(m_pLimits->GetMemoryUsed(), before + (size_t(1) << 20)) << "the garbage was not reclaimed";
  ExpectStateWorks();

  for (const char* text : {"local s = 'x'; while true do s = s .. s end", "local s = string.rep('x', 20 * 2^20)"}) {
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(text)) << text;
    EXPECT_FALSE(m_vErrors.empty()) << text;
  }

  m_vErrors.clear();
  EXPECT_FALSE(m_pScript->DoLuaString(Fixture("memory_hog.lua")));
  EXPECT_TRUE(ErrorsMention("not enough memory")) << LastError();
  EXPECT_LE(m_pLimits->GetMemoryUsed(), kMemory);
  // The program's own pushes outside a run are never refused: a refusal there would have no pcall to land in.
  for (int i = 0; i < 5000; ++i) {
    m_pScript->SetGlobalString(lw::Format("Name%d", i), str(4096, 'n') + std::to_string(i)); // Lua interns strings
  }
  EXPECT_GT(m_pLimits->GetMemoryUsed(), kMemory);
  EXPECT_EQ(m_pScript->GetGlobalString("Name4999"), str(4096, 'n') + "4999");
  // While the state's live data is over the cap, scripts fail (reported) and nothing worse happens.
  EXPECT_FALSE(m_pScript->DoLuaString("Hog = nil"));
  EXPECT_TRUE(ErrorsMention("not enough memory")) << LastError();
  // Once the program lets go of it, the state is usable again.
  lua_pushnil(L);
  lua_setglobal(L, "Hog");
  for (int i = 0; i < 5000; ++i) {
    lua_pushnil(L);
    lua_setglobal(L, lw::Format("Name%d", i).c_str());
  }
  ExpectStateWorks();
  EXPECT_LT(m_pLimits->GetMemoryUsed(), kMemory / 2);
}

// load() gathers its reader's pieces before compiling them: a reader that answers the same long string forever
// would grow the program past any cap, so the pieces count against the state's cap and load answers
// "not enough memory" as Lua's own does. A chunk that fits still loads.
TEST_F(LuaLimitsTest, ThePiecesOfALoadedChunkCountAgainstTheMemoryCap) {
  // A tight budget keeps the run short should the pieces ever be gathered without a bound again (the piece is made
  // before: making it costs more than that budget).
  Run("Piece = string.rep(' ', 65536)");
  m_pLimits->SetInstructionMax(20000);
  Run("local f, e = load(function() return Piece end)"
      "Loaded, Message = f and 1 or 0, e");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Loaded", -1), 0);
  EXPECT_EQ(m_pScript->GetGlobalString("Message"), "not enough memory");
  EXPECT_LE(m_pLimits->GetMemoryUsed(), kMemory);
  Run("local pieces = { 'Answer = ', '4', '2' }"
      "local f = assert(load(function() return table.remove(pieces, 1) end)); f()");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Answer"), 42);
  ExpectStateWorks();
}

// Every coroutine spends the budget of the call that runs it: many short coroutines, each running less than a hook
// period, once ran unseen. Once the budget is spent no new coroutine is made; coroutines within it work as ever.
TEST_F(LuaLimitsTest, EveryCoroutineSpendsTheBudgetOfTheCallThatRunsIt) {
  m_vErrors.clear();
  EXPECT_FALSE(m_pScript->DoLuaString(Fixture("coroutine_fan_out.lua")));
  EXPECT_TRUE(ErrorsMention("script stopped: it ran more than 2000000 instructions in one call")) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalString("Reached", "nil"), "nil");
  ExpectStateWorks();

  m_vErrors.clear();
  EXPECT_FALSE(m_pScript->DoLuaString("local co = coroutine.create(function() while true do end end)"
                                      "Stopped = coroutine.resume(co) and 0 or 1; Made = coroutine.create(print)"));
  EXPECT_TRUE(ErrorsMention("script stopped")) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalNumber("Stopped"), 1);
  EXPECT_EQ(m_pScript->GetGlobalString("Made", "nil"), "nil") << "a coroutine was made after the budget ran out";
  ExpectStateWorks();

  Run("local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end)"
      "assert(gen() == 1 and gen() == 2 and gen() == 3)"
      "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 end)"
      "local ok1, v1 = coroutine.resume(co, 1); local ok2, v2 = coroutine.resume(co, 5)"
      "assert(ok1 and v1 == 2 and ok2 and v2 == 10 and coroutine.status(co) == 'dead')"
      "for i = 1, 500 do coroutine.wrap(function() end)() end");
}

// Work the library does in C counts against the budget of the call, so a loop of library calls ends like a loop of
// instructions: pattern matching, text built or searched, tables sorted or shifted, collections, compiling. Each
// case would run for seconds (or for good, unbounded) under a budget it never touched.
TEST_F(LuaLimitsTest, LibraryWorkCountsAgainstTheBudget) {
  m_pLimits->SetInstructionMax(100000000);
  Run("Five = string.rep('a', 5000); S = string.rep('abcd', 2.5e5); T = {}; Big = {}"
      "for i = 1, 1000 do T[i] = string.rep('t', 1000) end; for i = 1, 1e5 do Big[i] = -i end;"
      "Src = '--[[' .. string.rep('x', 1e6) .. ']]'; Dates = string.rep('%c', 2e4); Digits = string.rep('1', 1e5)"
      "function PassOn(f, ...) for i = 1, 20 do f(...) end end");
  m_pLimits->SetInstructionMax(100000);
  const char* loops[] = {
      "for i = 1, 3 do pcall(string.find, Five, '.-.-.-.-.-b') end",
      "for i = 1, 20 do local u = S:upper() end",
      "for i = 1, 20 do local u = S:lower() end",
      "for i = 1, 20 do local u = S:reverse() end",
      "for i = 1, 20 do local u = string.rep('ab', 5e5) end",
      "for i = 1, 20 do local u = S:sub(2) end",
      "for i = 1, 20 do local u = string.format('%s.', S) end",
      "for i = 1, 20 do local u = table.concat(T) end",
      "for i = 1, 20 do local u = S .. 'x' end",
      "for i = 1, 200 do local u = S:find('z', 1, true) end",
      "for i = 1, 20 do local n = select(2, S:gsub('a', 'b')) end",
      "for i = 1, 20 do table.sort(Big) end",
      "for i = 1, 20 do table.insert(Big, 1, 0); table.remove(Big, 1) end",
      "for i = 1, 20 do local m = table.maxn(Big) end",
      "for i = 1, 20 do collectgarbage() end",
      "for i = 1, 20 do loadstring(Src) end",
      "for i = 1, 20 do local d = os.date(Dates) end",
      "for i = 1, 20 do local n = select('#', unpack(Big, 1, 7000)) end",
      "PassOn(math.max, unpack(Big, 1, 7000))",
      "PassOn(math.min, unpack(Big, 1, 7000))",
      "PassOn(select, 2, unpack(Big, 1, 7000))",
      "for i = 1, 20 do local n = select('#', S:byte(1, 7000)) end",
      "PassOn(string.char, S:byte(1, 7000))",
      "for i = 1, 20 do local n = tonumber(Digits) end",
  };
  for (const char* loop : loops) {
    SCOPED_TRACE(loop);
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(str(loop) + "; Reached = true"));
    EXPECT_TRUE(ErrorsMention("script stopped: it ran more than 100000 instructions in one call")) << LastError();
    EXPECT_EQ(m_pScript->GetGlobalString("Reached", "nil"), "nil");
  }
  ExpectStateWorks();
}

// Instructions of the VM itself that work in proportion to their operands without allocating - each fixture once
// held the game for hours under an instruction budget alone - stop on the budget's time. The budget leaves each
// fixture's setup room, so that what stops the loop is the clock. Each runs in a child process allowed a few
// seconds of processor time: without the clock, the test fails instead of holding the test run.
TEST_F(LuaLimitsTest, WorkNoCountSeesStopsOnTheBudgetsTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  m_pLimits->SetInstructionMax(50000000);
  for (const char* name : {"concat_interned.lua", "concat_interned_in_coroutine.lua", "compare_long_strings.lua",
                           "coerce_long_number.lua", "next_over_empty_slots.lua", "varargs_passed_on.lua"}) {
    SCOPED_TRACE(name);
    const str text = Fixture(name);
    auto child = [&] {
      rlimit limit;
      limit.rlim_cur = limit.rlim_max = 10;
      setrlimit(RLIMIT_CPU, &limit);
      m_vErrors.clear();
      const bool bStopped = !m_pScript->DoLuaString(text) &&
                            ErrorsMention("script stopped: it ran longer than 50000000 instructions may in one call");
      EndChildProcess(bStopped ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  }
  ExpectStateWorks();
}

// Nearly every call ends within microseconds, and reading the thread's processor time takes a system call: a call
// reads it only once it has lasted a few milliseconds by the monotonic clock.
TEST_F(LuaLimitsTest, OnlyACallThatLastsReadsTheThreadsClock) {
  Run("function Short() local n = 0; for i = 1, 100 do n = n + i end; return n end;"
      "function Long() local t = os.clock(); while os.clock() - t < 0.02 do end end");
  int iBefore = g_iThreadClockReads;
  for (int i = 0; i < 1000; ++i) {
    lua_getglobal(L, "Short");
    ASSERT_EQ(m_pScript->RunFunction(0, 0), 0) << LastError();
  }
  // A call the machine took the processor from for milliseconds may read it: one here and there, not one a call.
  EXPECT_LT(g_iThreadClockReads - iBefore, 10);
  iBefore = g_iThreadClockReads;
  lua_getglobal(L, "Long");
  ASSERT_EQ(m_pScript->RunFunction(0, 0), 0) << LastError();
  EXPECT_GE(g_iThreadClockReads - iBefore, 1) << "a call of 20 ms never looked at the thread's processor time";
}

// A call's time is the processor time its thread has while it runs: not what the thread did before the call (each
// call starts its count afresh), nor the time it spends off the processor (a loaded machine running other
// programs; here, asleep), once the call has read the thread's clock.
TEST_F(LuaLimitsTest, ACallsTimeIsTheProcessorTimeItHas) {
  // The shortest time a call gets, 250 ms.
  m_pLimits->SetInstructionMax(10000000);
  lua_register(L, "Sleep", [](lua_State* L) -> int {
    std::this_thread::sleep_for(std::chrono::duration<double>(lua_tonumber(L, 1)));
    return 0;
  });
  Run("function Work(seconds) local t = os.clock(); while os.clock() - t < seconds do end end");
  Run("Work(0.02)");
  // 300 ms of the thread's own work between two calls.
  timespec start{}, now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  do {
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000000000LL + (now.tv_nsec - start.tv_nsec) < 300000000LL);
  // Off the processor after the call's first look, and before it (the whole program stopped and continued
  // before the hook first looked at the clock): neither is the call's time.
  for (const char* sCall : {"Work(0.02); Sleep(0.4); Work(0.02); Reached = 'yes'",
                            "Sleep(0.3); Work(0.02); Reached = 'yes'"}) {
    SCOPED_TRACE(sCall);
    m_vErrors.clear();
    Run("Reached = nil");
    EXPECT_TRUE(m_pScript->DoLuaString(sCall)) << LastError();
    EXPECT_EQ(m_pScript->GetGlobalString("Reached", "nil"), "yes");
  }
  ExpectStateWorks();
}

// A call the program makes while a call into another state runs (a script starting an effect, whose script runs in
// a state of its own) spends the budget of the outermost call: a chain of states cannot multiply it.
TEST_F(LuaLimitsTest, ACallIntoAnotherStateSpendsTheBudgetOfTheCallRunning) {
  TScript other;
  lw::LuaLimits* pOther = lw::LuaLimits::Of(other.GetState());
  ASSERT_NE(pOther, nullptr);
  pOther->SetInstructionMax(kBudget);
  ASSERT_TRUE(other.DoLuaString("function Work() local n = 0; for i = 1, 50000 do n = n + i end; return n end"));
  lua_pushlightuserdata(L, &other);
  lua_pushcclosure(L, [](lua_State* L) -> int {
    TScript* pOtherScript = static_cast<TScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_getglobal(pOtherScript->GetState(), "Work");
    lua_pushboolean(L, pOtherScript->RunFunction(0, 0) == 0);
    return 1;
  }, 1);
  lua_setglobal(L, "CallOther");

  m_vErrors.clear();
  EXPECT_FALSE(m_pScript->DoLuaString("for i = 1, 1000 do CallOther() end; Reached = true"));
  EXPECT_TRUE(ErrorsMention("script stopped")) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalString("Reached", "nil"), "nil");
  // Each state has its whole budget again for the next call from the program.
  m_vErrors.clear();
  EXPECT_TRUE(other.DoLuaString("for i = 1, 10 do Work() end")) << LastError();
  ExpectStateWorks();
}

// The configured memory cap bounds what every limited state holds together: a script cannot get more room by
// starting more states. (The cap is set above what the process's states hold already.)
TEST_F(LuaLimitsTest, TheMemoryCapBoundsEveryStateTogether) {
  const size_t iCap = lw::LuaLimits::GetTotalMemoryUsed() + kMemory;
  TPlatform::SetConfig("scriptmemorymax", std::to_string(iCap));
  TScript first, second;
  TPlatform::SetConfig("scriptmemorymax", "");
  for (TScript* pScript : {&first, &second}) lw::LuaLimits::Of(pScript->GetState())->SetInstructionMax(100000000);
  // 12 MB there, then 6 MB here: each fits the cap, not both.
  ASSERT_TRUE(first.DoLuaString("local s = string.rep('x', 2^20); Held = {}; for i = 1, 12 do Held[i] = s .. i end"))
      << LastError();
  const str kSixMegabytes = "local s = string.rep('y', 2^20); local t = {}; for i = 1, 6 do t[i] = s .. i end";
  m_vErrors.clear();
  EXPECT_FALSE(second.DoLuaString(kSixMegabytes));
  EXPECT_TRUE(ErrorsMention("not enough memory")) << LastError();
  EXPECT_LE(lw::LuaLimits::GetTotalMemoryUsed(), iCap + (size_t(1) << 20));
  ASSERT_TRUE(first.DoLuaString("Held = nil; collectgarbage()")) << LastError();
  EXPECT_TRUE(second.DoLuaString(kSixMegabytes)) << LastError();
}

// A call may ask for a smaller budget than its state's (an animation step does), also for a coroutine resumed from
// the program; a call made while another runs shares the running one's budget instead.
TEST_F(LuaLimitsTest, AnOutermostCallMayAskForASmallerBudget) {
  Run("function Spin() while true do end end; function Count() local n = 0; for i = 1, 20000 do n = n + 1 end end");
  {
    lw::LuaLimits::CallScope scope(L, 0, 10000);
    lua_getglobal(L, "Spin");
    EXPECT_NE(m_pScript->RunFunction(0, 0), 0);
  }
  EXPECT_TRUE(ErrorsMention("script stopped: it ran more than 10000 instructions in one call")) << LastError();
  {
    lw::LuaLimits::CallScope scope(L, 0, 100000);
    lua_getglobal(L, "Count");
    EXPECT_EQ(m_pScript->RunFunction(0, 0), 0) << LastError();
  }

  lua_State* co = lua_newthread(L);
  int iRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(co, "Spin");
  int status = 0;
  {
    lw::LuaLimits::CallScope scope(co, 0, 10000);
    status = lua_resume(co, 0);
  }
  EXPECT_EQ(status, LUA_ERRRUN);
  EXPECT_NE(lw::LuaStringAt(co, -1, "").find("more than 10000 instructions"), str::npos) << lw::LuaStringAt(co, -1, "");
  luaL_unref(L, LUA_REGISTRYINDEX, iRef);
  ExpectStateWorks();
}

// A run the program resumes part after part (a save run a frame's share at a time) has one call's budget in all:
// each part starts where the parts before it stopped, in instructions and in time. Each part alone is well within
// the budget.
TEST_F(LuaLimitsTest, ARunResumedPartAfterPartHasOneBudgetInAll) {
  Run("function Parts() for part = 1, 10 do local n = 0 for i = 1, 300000 do n = n + 1 end Reached = part "
      "coroutine.yield() end end");
  auto runParts = [&](lw::LuaLimits::Spent* pSpent, int& iStatus) {
    lua_State* co = lua_newthread(L);
    const int iRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(co, "Parts");
    do {
      std::optional<lw::LuaLimits::CallScope> scope;
      if (pSpent) scope.emplace(co, pSpent);
      else scope.emplace(co);
      iStatus = lua_resume(co, 0);
    } while (iStatus == LUA_YIELD);
    const str sMessage = lw::LuaStringAt(co, -1, "");
    luaL_unref(L, LUA_REGISTRYINDEX, iRef);
    return sMessage;
  };
  // A fresh budget each part: the ten parts run, three times the budget in all.
  int iStatus = -1;
  runParts(nullptr, iStatus);
  EXPECT_EQ(iStatus, 0);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Reached"), 10);

  lw::LuaLimits::Spent spent;
  const str sStopped = runParts(&spent, iStatus);
  EXPECT_EQ(iStatus, LUA_ERRRUN);
  EXPECT_NE(sStopped.find("script stopped: it ran more than 2000000 instructions in one call"), str::npos) << sStopped;
  EXPECT_LT(m_pScript->GetGlobalNumber("Reached"), 4);

  // The run's time counts the same way: parts that took all but a millisecond of the run's time leave the next only
  // that millisecond. The budget of instructions here would last 200 ms; the call's time is its shortest, 250 ms.
  Run("function Spin() while true do end end");
  lw::LuaLimits::Spent late;
  late.m_iTimeNs = (lw::LuaLimits::kMinCallMs - 1) * 1000000;
  lua_State* co = lua_newthread(L);
  const int iRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(co, "Spin");
  m_pLimits->SetInstructionMax(20000000);
  {
    lw::LuaLimits::CallScope scope(co, &late);
    iStatus = lua_resume(co, 0);
  }
  m_pLimits->SetInstructionMax(kBudget);
  EXPECT_EQ(iStatus, LUA_ERRRUN);
  EXPECT_NE(lw::LuaStringAt(co, -1, "").find("it ran longer than"), str::npos) << lw::LuaStringAt(co, -1, "");
  luaL_unref(L, LUA_REGISTRYINDEX, iRef);
  ExpectStateWorks();
}

// Both limits are settings of the platform configuration, read when a state is made.
TEST(LuaLimitsConfigTest, LimitsComeFromThePlatformConfiguration) {
  struct Case {
    const char* memory;
    const char* instructions;
    size_t expectedMemory;
    long long expectedInstructions;
  };
  const Case cases[] = {
      {"", "", lw::LuaLimits::kDefaultMemoryMax, lw::LuaLimits::kDefaultInstructionMax},
      {"1048576", "12345", 1048576, 12345},
      {"lots", "-5", lw::LuaLimits::kDefaultMemoryMax, lw::LuaLimits::kDefaultInstructionMax},
      {"4096x", "99999999999999999999", lw::LuaLimits::kDefaultMemoryMax, lw::LuaLimits::kDefaultInstructionMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    TPlatform::SetConfig("scriptmemorymax", c.memory);
    TPlatform::SetConfig("scriptinstructionmax", c.instructions);
    TScript script;
    lw::LuaLimits* pLimits = lw::LuaLimits::Of(script.GetState());
    ASSERT_NE(pLimits, nullptr);
    EXPECT_EQ(pLimits->GetMemoryMax(), c.expectedMemory);
    EXPECT_EQ(pLimits->GetInstructionMax(), c.expectedInstructions);
  }
  TPlatform::SetConfig("scriptmemorymax", "");
  TPlatform::SetConfig("scriptinstructionmax", "");

  // A state made elsewhere has no record and runs unlimited.
  lua_State* raw = luaL_newstate();
  EXPECT_EQ(lw::LuaLimits::Of(raw), nullptr);
  lua_close(raw);
}

class LuaLimitsFollowTest : public ScriptTest {};

// A state that outlives a change of the configuration (the pools' shared states live as long as the program) runs
// its next call on the budget configured then, until the program chooses the state's own.
TEST_F(LuaLimitsFollowTest, TheInstructionBudgetFollowsTheConfigurationUntilTheStateHasItsOwn) {
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(L);
  ASSERT_NE(pLimits, nullptr);
  const str kLoop = "while true do end";
  struct Step {
    const char* sConfigured;
    long long iOwn; // 0: none chosen
    const char* sStoppedAt;
  };
  const Step kSteps[] = {
      {"100000", 0, "more than 100000 instructions"},
      {"200000", 0, "more than 200000 instructions"},
      {"300000", 50000, "more than 50000 instructions"},
      {"400000", 0, "more than 50000 instructions"},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.sConfigured);
    TPlatform::SetConfig("scriptinstructionmax", step.sConfigured);
    if (step.iOwn) pLimits->SetInstructionMax(step.iOwn);
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(kLoop));
    EXPECT_TRUE(ErrorsMention(step.sStoppedAt)) << LastError();
  }
  TPlatform::SetConfig("scriptinstructionmax", "");
}

} // namespace
