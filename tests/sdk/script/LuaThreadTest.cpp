// One coroutine started over again and again: after it returned, in the middle of a wait, after an error, and
// never while it runs or while a closure still reaches into its stack.
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaThread.h"
#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

class LuaThreadTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Run("function Wait() coroutine.yield() end "
        "function Paused(v) Wait() return v end "
        "function Failing() Wait() error('failed', 0) end "
        "function Holding() local x = 1 gClosure = function() return x end Wait() end "
        "function Spin() while true do end end");
    m_pThread = lua_newthread(L);
    m_iRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  void TearDown() override {
    luaL_unref(L, LUA_REGISTRYINDEX, m_iRef);
    ScriptTest::TearDown();
  }

  // Starts the global function on the thread with one argument, as the program starts a coroutine; the status.
  int Start(const char* sFunction, double arg = 0) {
    lua_getglobal(m_pThread, sFunction);
    lua_pushnumber(m_pThread, arg);
    return Resume(1);
  }
  int Resume(int nArgs = 0) {
    lw::LuaLimits::CallScope scope(m_pThread);
    return lua_resume(m_pThread, nArgs);
  }

  lua_State* m_pThread = nullptr;
  int m_iRef = LUA_NOREF;
};

} // namespace

TEST_F(LuaThreadTest, ACoroutineStartsOverWhereverItStopped) {
  ASSERT_TRUE(lw::LuaCanRestartStoppedThreads()) << "this Lua library's lua_State is not the one known";
  const struct {
    const char* sName;
    const char* sFunction;
    int iStatus;  // after the first resume
    bool bResumeAgain;
  } cases[] = {
      {"never ran", nullptr, 0, false},
      {"returned", "Paused", 0, true},
      {"in the middle of a wait", "Paused", LUA_YIELD, false},
      {"dead by an error", "Failing", LUA_ERRRUN, true},
      {"stopped by its budget", "Spin", LUA_ERRRUN, false},
  };
  lw::LuaLimits::Of(L)->SetInstructionMax(1000000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    if (c.sFunction) {
      const int iFirst = Start(c.sFunction, 7);
      EXPECT_EQ(c.bResumeAgain ? Resume() : iFirst, c.iStatus);
    }
    ASSERT_TRUE(lw::LuaRestartThread(m_pThread));
    EXPECT_EQ(lua_gettop(m_pThread), 0);
    EXPECT_EQ(lua_status(m_pThread), 0);
    // The new function runs from its start, waits and ends as on a new coroutine.
    EXPECT_EQ(Start("Paused", 42), LUA_YIELD);
    EXPECT_EQ(Resume(), 0);
    ASSERT_EQ(lua_gettop(m_pThread), 1);
    EXPECT_EQ(lua_tonumber(m_pThread, 1), 42);
  }
  // Under the budget as any coroutine: one started over that never waits is stopped.
  ASSERT_TRUE(lw::LuaRestartThread(m_pThread));
  EXPECT_EQ(Start("Spin"), LUA_ERRRUN);
  EXPECT_NE(lw::LuaStringAt(m_pThread, -1, "").find("script stopped"), str::npos);
}

TEST_F(LuaThreadTest, ACoroutineRunningOrReachedIntoIsLeftAlone) {
  // A closure made by the stopped call still points into the coroutine's stack.
  EXPECT_EQ(Start("Holding"), LUA_YIELD);
  EXPECT_FALSE(lw::LuaRestartThread(m_pThread));
  EXPECT_EQ(lua_status(m_pThread), LUA_YIELD);
  EXPECT_EQ(Resume(), 0);
  Run("assert(gClosure() == 1)");
  EXPECT_TRUE(lw::LuaRestartThread(m_pThread));

  // Running, it refuses to start over under its own feet.
  lua_pushcfunction(m_pThread, [](lua_State* co) -> int {
    lua_pushboolean(co, lw::LuaRestartThread(co));
    return 1;
  });
  lua_setglobal(m_pThread, "RestartMe");
  Run("function AskRestart() return RestartMe() end");
  EXPECT_EQ(Start("AskRestart"), 0);
  ASSERT_EQ(lua_gettop(m_pThread), 1);
  EXPECT_FALSE(lua_toboolean(m_pThread, 1));
  EXPECT_FALSE(lw::LuaRestartThread(nullptr));
}
