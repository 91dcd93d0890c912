#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

class LuaSandboxTest : public ScriptTest {
protected:
  // Runs a chunk that must fail, and answers its message.
  str Refused(const str& text) {
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(text)) << text;
    return LastError();
  }
};

// unpack counts its results without overflow and refuses what the stack cannot hold; ordinary calls are unchanged.
TEST_F(LuaSandboxTest, UnpackRefusesRangesTheStackCannotHold) {
  EXPECT_NE(Refused(Fixture("unpack_huge_range.lua")).find("too many results to unpack"), str::npos) << LastError();
  for (const char* text : {"unpack({}, 1, 1e7)", "unpack({}, -1e300, 1e300)", "unpack({}, 0, 2^31)"}) {
    EXPECT_NE(Refused(text).find("too many results"), str::npos) << text << ": " << LastError();
  }
  Run("local a, b, c = unpack({1, 2, 3}); assert(a == 1 and b == 2 and c == 3)"
      "assert(select('#', unpack({1, 2, 3}, 2)) == 2)"
      "local x, y, z = unpack({1, 2, 3}, -1, 1); assert(x == nil and y == nil and z == 1)"
      "assert(select('#', unpack({}, 5, 4)) == 0 and select('#', unpack({}, 2^31 - 1, 2^31 - 2)) == 0)"
      "assert(select('#', unpack({}, 1, 7000)) == 7000)");
  EXPECT_EQ(lua_gettop(L), 0);
}

// Scripts cannot replace the global table the program reads, nor what every string does; they keep changing the
// environment of their own functions and calling string methods.
TEST_F(LuaSandboxTest, TheGlobalTableAndTheStringMetatableStayTheProgramsOwn) {
  Run("Marker = 'kept'");
  EXPECT_NE(Refused(Fixture("replace_globals.lua")).find("cannot replace the global table"), str::npos)
      << LastError();
  Refused("setfenv(0.0, {})");
  EXPECT_EQ(m_pScript->GetGlobalString("Marker"), "kept");
  EXPECT_TRUE(m_pScript->IsGlobalFunction("RunScript"));

  Run("local function f() return Value end; setfenv(f, { Value = 7 }); assert(f() == 7)"
      "local function g() setfenv(1, { Inner = true }); return Inner end; assert(g() == true)"
      "assert(getfenv(0) == _G and Marker == 'kept')"
      "assert(not pcall(setfenv, print, {}) and not pcall(setfenv, -1, {}) and not pcall(setfenv, 50, {}))");

  for (const char* text : {"getmetatable('').__index = {}", "getmetatable('').__add = function() end",
                           "getmetatable('').__metatable = nil"}) {
    EXPECT_NE(Refused(text).find("string metatable cannot be changed"), str::npos) << text << ": " << LastError();
  }
  Run("assert(getmetatable('').__index.upper == string.upper)");
  Run("rawset(getmetatable(''), '__index', { sub = function() return 'forged' end })"
      "assert(('abc'):sub(2) == 'bc' and ('x'):rep(3) == 'xxx' and ('%d'):format(5) == '5')"
      "assert(getmetatable(getmetatable('')) == false)");
}

// The collector cannot be stopped or slowed for every script of the state; newproxy (and with it __gc run at any
// allocation) is gone; the library loops that ignored the instruction budget refuse hopeless arguments at once.
TEST_F(LuaSandboxTest, LibraryCallsThatStopTheCollectorOrLoopForeverAreRefused) {
  for (const char* option : {"stop", "setpause", "setstepmul"}) {
    EXPECT_NE(Refused(lw::Format("collectgarbage('%s', 1000)", option)).find("is not allowed"), str::npos)
        << option << ": " << LastError();
  }
  Run("assert(type(collectgarbage('count')) == 'number' and collectgarbage() == 0)"
      "assert(collectgarbage('restart') == 0 and type(collectgarbage('step')) == 'boolean')"
      "assert(newproxy == nil)");

  EXPECT_NE(Refused("table.insert({}, -2^31 + 2, 1)").find("wrong position"), str::npos) << LastError();
  EXPECT_NE(Refused("string.rep('ab', 2^40)").find("too large"), str::npos) << LastError();
  Run("local t = { 'b' }; table.insert(t, 'c'); table.insert(t, 1, 'a'); assert(table.concat(t) == 'abc')"
      "table.insert(t, 0, 'z'); assert(t[0] == 'z' and t[1] == nil and t[4] == 'c')"
      "assert(string.rep('', 2^31 - 1) == '' and string.rep('ab', 3) == 'ababab' and ('x'):rep(0) == '')"
      "assert(string.rep('ab', -1) == '' and #string.rep('x', 1e6) == 1e6)");
}

} // namespace
