#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaLimits.h"
#include "tests/sdk/script/ScriptTestSupport.h"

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
  // A tight budget keeps the run short should the pieces ever be gathered without a bound again.
  m_pLimits->SetInstructionMax(20000);
  Run("local piece = string.rep(' ', 65536)"
      "local f, e = load(function() return piece end)"
      "Loaded, Message = f and 1 or 0, e");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Loaded", -1), 0);
  EXPECT_EQ(m_pScript->GetGlobalString("Message"), "not enough memory");
  EXPECT_LE(m_pLimits->GetMemoryUsed(), kMemory);
  Run("local pieces = { 'Answer = ', '4', '2' }"
      "local f = assert(load(function() return table.remove(pieces, 1) end)); f()");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Answer"), 42);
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

} // namespace
