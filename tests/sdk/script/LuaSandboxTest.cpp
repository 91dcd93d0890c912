#include <sys/resource.h>

#include "tests/sdk/script/ScriptTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

class LuaSandboxTest : public ScriptTest {
protected:
  // Runs a chunk that must fail, and answers its message.
  str Refused(const str& text) {
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(text)) << text;
    return LastError();
  }

  // Refused, in a child process allowed a few seconds of processor time: an input that once held the game for
  // minutes fails the test quickly (the child is killed) instead of holding the test run.
  void ExpectRefusedInChild(const str& text, const str& mention) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [&] {
      rlimit limit;
      limit.rlim_cur = limit.rlim_max = 5;
      setrlimit(RLIMIT_CPU, &limit);
      m_vErrors.clear();
      bool bRefused = !m_pScript->DoLuaString(text) && LastError().find(mention) != str::npos;
      EndChildProcess(bRefused ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << text;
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
  EXPECT_NE(Refused("rawset(getmetatable(''), '__index', { sub = function() return 'forged' end })")
                .find("cannot be changed"),
            str::npos)
      << LastError();
  Run("assert(('abc'):sub(2) == 'bc' and ('x'):rep(3) == 'xxx' and ('%d'):format(5) == '5')"
      "assert(getmetatable(getmetatable('')) == false)");
}

// The libraries are shared by every script of the state: scripts read them as before but cannot change them, by
// assignment or by the raw writes of rawset and the table functions, and the strings' methods stay Lua's; a
// script may still give one of its own globals a library's name.
TEST_F(LuaSandboxTest, LibrariesAreReadOnlyForEveryScript) {
  EXPECT_NE(Refused(Fixture("library_write.lua")).find("the library 'string' cannot be changed"), str::npos)
      << LastError();
  for (const char* text : {"math.answer = 42", "os.time = nil", "coroutine.create = print", "table.insert = nil",
                           "getmetatable('').__index.upper = print", "rawset(string, 'upper', print)",
                           "rawset(math, 'pi', 3)", "table.insert(math, 1)", "table.insert(os, 1, 1)",
                           "table.remove(string)", "table.sort(table)", "setmetatable(math, nil)"}) {
    const str error = Refused(text);
    EXPECT_TRUE(error.find("cannot be changed") != str::npos || error.find("protected metatable") != str::npos)
        << text << ": " << error;
  }
  Run("assert(('x'):upper() == 'X' and string.upper('y') == 'Y' and rawget(string, 'sub') == string.sub)"
      "assert(rawget(math, 'answer') == nil and math.pi > 3.14)"
      "local n = 0 for k, v in pairs(math) do n = n + 1 end assert(n > 20 and next(string) ~= nil)"
      "local f, s = pairs(table) assert(s == table)"
      "assert(getmetatable(string) == false and type(string) == 'table')"
      "string = { upper = function() return 'own' end }"
      "assert(string.upper('x') == 'own' and ('x'):upper() == 'X')");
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
  // A position past what an int holds wrapped to a far negative one.
  for (const char* text : {"table.insert({}, 3 * 2^30, 1)", "table.insert({ 1, 2 }, 2^32 + 1, 1)", "table.insert({}, 1e300, 1)"})
    ExpectRefusedInChild(text, "wrong position");
  EXPECT_NE(Refused("string.rep('ab', 2^40)").find("too large"), str::npos) << LastError();
  Run("local t = { 'b' }; table.insert(t, 'c'); table.insert(t, 1, 'a'); assert(table.concat(t) == 'abc')"
      "table.insert(t, 0, 'z'); assert(t[0] == 'z' and t[1] == nil and t[4] == 'c')"
      "assert(string.rep('', 2^31 - 1) == '' and string.rep('ab', 3) == 'ababab' and ('x'):rep(0) == '')"
      "assert(string.rep('ab', -1) == '' and #string.rep('x', 1e6) == 1e6)"
      "local u = { 1, 2 }; table.insert(u, 2^31 - 1, 'far'); assert(u[2^31 - 1] == 'far' and u[3] == nil)"
      "table.insert(u, 2.5, 'x'); assert(u[2] == 'x' and u[3] == 2)");
}

// The wrapped library functions fail as Lua's own do, naming the function the script called.
TEST_F(LuaSandboxTest, WrappedLibraryFunctionsKeepTheirErrorMessages) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"string.sub()", "bad argument #1 to 'sub' (string expected, got no value)"},
      {"string.upper({})", "bad argument #1 to 'upper' (string expected, got table)"},
      {"string.format('%d', 'x')", "bad argument #2 to 'format' (number expected, got string)"},
      {"string.rep()", "bad argument #1 to 'rep' (string expected, got no value)"},
      {"table.concat({ {} })", "at index 1 in table for 'concat'"},
      {"table.insert(nil, 1)", "bad argument #1 to 'insert' (table expected, got nil)"},
      {"table.sort({ 1, 'a' })", "attempt to compare"},
      {"coroutine.create(1)", "bad argument #1 to 'create' (Lua function expected)"},
      {"coroutine.wrap()", "bad argument #1 to 'wrap' (Lua function expected)"},
      {"collectgarbage('bogus')", "bad argument #1 to 'collectgarbage' (invalid option 'bogus')"},
  };
  for (const auto& c : cases) EXPECT_NE(Refused(c.call).find(c.message), str::npos) << c.call << ": " << LastError();
}

// DebugOut writes to the error log: one call writes at most 4 KiB, marked where it was cut (never inside a
// character), and one call from the program at most 64 KiB in all, then one line saying the rest is dropped.
TEST_F(LuaSandboxTest, DebugOutCannotFloodTheLog) {
  std::vector<str> lines;
  lw::SetScriptDebugSink([&lines](const str& s) { lines.push_back(s); });
  Run("DebugOut(string.rep('x', 4095) .. '\\195\\169' .. string.rep('y', 100000), 'more')");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], str(4095, 'x') + "\xE2\x80\xA6(cut)");
  lines.clear();
  Run("DebugOut(string.rep('z', 4096)); DebugOut('short', 1, true, {})");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], str(4096, 'z'));
  EXPECT_EQ(lines[1], "short 1 true table");

  lines.clear();
  Run("for i = 1, 1000 do DebugOut(string.rep('w', 4096)) end");
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_NE(lines.back().find("the rest is dropped"), str::npos) << lines.back();
  // The next call from the program may write again.
  lines.clear();
  Run("DebugOut('again')");
  EXPECT_EQ(lines, std::vector<str>{"again"});
}

} // namespace
