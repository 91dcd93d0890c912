/*
 * Checks how C++ code calls Lua functions by name through HX2DLuaCaller. The fixture loads a few
 * small scripted functions and registers one C binding beside them. The first test runs a table of
 * calls over and over, comparing the error code, the output values and the Lua stack after each,
 * then searches the log for the reports. The second test asks only whether a name can be called,
 * and expects neither stack values nor log lines from the question.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "sdk/script/LuaCall.h"
#include "support/EngineFixture.h"

// A binding of the program, which no call by name may reach.
int g_iBindingCalls = 0;
// Pushes true and returns 1, the number of results, so a call that did get through would yield a
// valid boolean. The counter therefore gives proof of a refusal that doesn't depend on the
// returned value.
int Binding(lua_State* L) {
  ++g_iBindingCalls;
  lua_pushboolean(L, 1);
  return 1;
}

class LuaCallerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The lambda captures this, and gtest builds a new fixture object for each test, so the sink
    // must not outlive the test that set it. TearDown replaces it with an empty one.
    lw::SetScriptErrorSink([this](const str& s) { ++m_iScriptErrors; });
    Script()->DoLuaString(
        "function yes() return true end function no() return false end function nothing() end "
        "function raise() error('scripted failure') end function twelve() return '12.5' end "
        "function word() return 'abc' end function number() return 2.5 end "
        "function check(name) return name == 'Bramble' end "
        "function check2(dt, name) return dt == 16.5 and name == 'Bramble' end "
        "function many() return true, 1, 2, 3 end value = 7");
    lua_register(Script()->GetState(), "binding", &Binding);
    // The counter is a global and keeps its value from one test to the next, unlike the fixture's
    // members.
    g_iBindingCalls = 0;
  }
  void TearDown() override {
    lw::SetScriptErrorSink({});
    EngineTest::TearDown();
  }
  int m_iScriptErrors = 0;
};

TEST_F(LuaCallerTest, ResultsAndFailures) {
  TScript* pScript = Script();
  struct Case {
    const char* sName;
    // Gets both outputs, though a case passes on one at most. The other must keep its preset
    // value.
    std::function<ErrorCodeID(bool&, float&)> fnCall;
    ErrorCodeID expected;
    bool bResult;   // the boolean afterwards (preset to true)
    float fResult;  // the number afterwards (preset to -1)
  } cases[] = {
      {"no result", [&](bool&, float&) { return HX2DLuaCaller::Call(pScript, "nothing"); }, 0, true, -1.f},
      {"missing", [&](bool&, float&) { return HX2DLuaCaller::Call(pScript, "absent"); }, 1, true, -1.f},
      {"raising", [&](bool&, float&) { return HX2DLuaCaller::Call(pScript, "raise"); }, 1, true, -1.f},
      {"true", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "yes", b); }, 0, true, -1.f},
      {"false", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "no", b); }, 0, false, -1.f},
      {"extra results", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "many", b); }, 0, true, -1.f},
      {"nil for a boolean", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "nothing", b); }, 1, true,
       -1.f},
      {"string for a boolean", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "word", b); }, 1, true,
       -1.f},
      {"one argument", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "check", b, str("Bramble")); }, 0,
       true, -1.f},
      {"two arguments in order",
       [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "check2", b, 16.5f, str("Bramble")); }, 0, true,
       -1.f},
      {"missing with arguments",
       [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "absent", b, 1.f, str("x")); }, 1, true, -1.f},
      {"raising with arguments",
       [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "raise", b, 1.f, str("x")); }, 1, true, -1.f},
      {"a value", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "value", b); }, 1, true, -1.f},
      {"number", [&](bool&, float& f) { return HX2DLuaCaller::Call(pScript, "number", f); }, 0, true, 2.5f},
      {"numeric string", [&](bool&, float& f) { return HX2DLuaCaller::Call(pScript, "twelve", f); }, 0, true, 12.5f},
      {"word for a number", [&](bool&, float& f) { return HX2DLuaCaller::Call(pScript, "word", f); }, 1, true, -1.f},
      {"nil for a number", [&](bool&, float& f) { return HX2DLuaCaller::Call(pScript, "nothing", f); }, 1, true,
       -1.f},
      {"no script", [&](bool& b, float&) { return HX2DLuaCaller::Call(nullptr, "yes", b); }, 1, true, -1.f},
      // A name is only ever a function of the scripts: a binding is refused, not called.
      {"a binding", [&](bool&, float&) { return HX2DLuaCaller::Call(pScript, "binding"); }, 1, true, -1.f},
      {"a binding for a boolean", [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "binding", b); }, 1,
       true, -1.f},
      {"a binding with arguments",
       [&](bool& b, float&) { return HX2DLuaCaller::Call(pScript, "binding", b, 1.f, str("x")); }, 1, true, -1.f},
  };

  // Values the caller had on the stack stay there, untouched, whatever the calls do.
  lua_State* L = pScript->GetState();
  // Two values of different types form the baseline: the stack height must be back at 2 after each
  // call, failed or not.
  lua_pushstring(L, "below");
  lua_pushnumber(L, 42);
  // 21 cases over 300 rounds make 6300 calls on one Lua state, so a failed call is also followed
  // by good ones that must still work.
  for (int iRound = 0; iRound < 300; ++iRound) {
    for (const Case& c : cases) {
      // Preset anew for each case, so a failed call shows that it left its output alone: "word"
      // read as a boolean returns 1 and b is still true.
      bool b = true;
      float f = -1.f;
      ASSERT_EQ(c.fnCall(b, f), c.expected) << c.sName;
      ASSERT_EQ(b, c.bResult) << c.sName;
      ASSERT_EQ(f, c.fResult) << c.sName;
      // "many" returns four values for one boolean, so the height also shows that the surplus was
      // dropped.
      ASSERT_EQ(lua_gettop(L), 2) << c.sName;
    }
  }
  // The height alone would not reveal a value that was overwritten in place.
  EXPECT_STREQ(lua_tostring(L, 1), "below");
  EXPECT_EQ(lua_tonumber(L, 2), 42);
  lua_settop(L, 0);

  str sLog = ReadLog();
  // The two numbers follow the arguments and results of the call: "raise" alone gives (0,0), while
  // "raise" with a float, a string and a boolean result gives (2,1).
  EXPECT_NE(sLog.find("ERROR ( ID : 5 ) : a function isn't correctly referenced by its name.\n"
                      "\"pScript->RunFunction(0,0) == 0\""),
            str::npos);
  EXPECT_NE(sLog.find("\"pScript->RunFunction(2,1) == 0\""), str::npos);
  EXPECT_NE(sLog.find("ERROR ( ID : 3 ) : unexpected object type in script.\n\"lua_isnumber( pScript->GetState(), -1 )\""),
            str::npos);
  EXPECT_NE(sLog.find("ERROR ( ID : 12 )"), str::npos);
  EXPECT_NE(sLog.find("\"binding\" is a binding of the program, not a function of the scripts"), str::npos) << sLog;
  // Still zero after 900 attempts, three cases in each of 300 rounds.
  EXPECT_EQ(g_iBindingCalls, 0);
  // A name that holds no function is refused before any call, the error naming it.
  EXPECT_NE(sLog.find("\"absent\" names no function of the scripts: it is not called"), str::npos) << sLog;
  EXPECT_NE(sLog.find("\"value\" holds a number, not a function of the scripts: it is not called"), str::npos) << sLog;
}

// What a callback's name holds decides whether it can be called at all: only a function of the scripts.
TEST_F(LuaCallerTest, OnlyAFunctionOfTheScriptsIsCallable) {
  // An empty reason means the name can be called. The dotted "os.exit" is expected to get the same
  // answer as an absent name, not the one for a binding.
  const struct {
    const char* sName;
    const char* sWhy;
  } kNames[] = {
      {"yes", ""},
      {"absent", "\"absent\" names no function of the scripts"},
      {"value", "\"value\" holds a number, not a function of the scripts"},
      {"binding", "\"binding\" is a binding of the program, not a function of the scripts"},
      {"os.exit", "\"os.exit\" names no function of the scripts"},
  };
  for (const auto& c : kNames) {
    EXPECT_EQ(HX2DLuaCaller::WhyNotCallable(Script(), c.sName), c.sWhy) << c.sName;
  }
  EXPECT_EQ(lua_gettop(Script()->GetState()), 0);
  // Asking is silent, whereas Call logs the same reasons when it refuses a name.
  EXPECT_EQ(ReadLog(), "");
}
