#include <cstdint>
#include <string>

#include "sdk/script/LuaPattern.h"
#include "tests/sdk/script/ScriptTestSupport.h"

using namespace std::string_literals;

namespace {

// Runs the same calls through the sandbox's pattern functions and through Lua's own, in a plain state, and
// compares every result: the values with their types, or the error message without its position.
class LuaPatternTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    m_pReference = luaL_newstate();
    luaL_openlibs(m_pReference);
    Run(kHelpers);
    ASSERT_EQ(luaL_dostring(m_pReference, kHelpers), 0);
  }
  void TearDown() override {
    lua_close(m_pReference);
    ScriptTest::TearDown();
  }

  // The results of expr (a call using S, P, R, I, N) as text.
  str Eval(lua_State* state, const str& subject, const str& pattern, const str& expr) {
    lua_pushlstring(state, subject.data(), subject.size());
    lua_setglobal(state, "S");
    lua_pushlstring(state, pattern.data(), pattern.size());
    lua_setglobal(state, "P");
    if (luaL_dostring(state, ("return Show(pcall(function() return " + expr + " end))").c_str()) != 0) {
      str error = lua_tostring(state, -1);
      lua_settop(state, 0);
      return "harness error: " + error;
    }
    str out = lua_tostring(state, -1);
    lua_settop(state, 0);
    return out;
  }

  void ExpectSameAsLua(const str& subject, const str& pattern, const str& expr) {
    str ours = Eval(L, subject, pattern, expr);
    str theirs = Eval(m_pReference, subject, pattern, expr);
    EXPECT_EQ(ours, theirs) << "subject \"" << subject << "\" pattern \"" << pattern << "\": " << expr;
  }

  static constexpr const char* kHelpers =
      "function Show(ok, ...)\n"
      "  if not ok then return 'error: ' .. tostring((...)):gsub('^[^:]*:%d+: ', '') end\n"
      "  local out = {}\n"
      "  for i = 1, select('#', ...) do\n"
      "    local v = select(i, ...)\n"
      "    if type(v) == 'function' then\n"  // a gmatch iterator: run it out
      "      local n = 0\n"
      "      for a, b, c in v do n = n + 1; if n > 50 then break end; out[#out + 1] = '{' .. Show(true, a, b, c) .. '}' end\n"
      "    else out[#out + 1] = type(v) .. ':' .. tostring(v) end\n"
      "  end\n"
      "  return table.concat(out, ',')\n"
      "end\n"
      "R = { a = 'A', hello = 1, x = false }\n"
      "function F(a, b) if a == 'l' then return nil end; return '<' .. tostring(a) .. '|' .. tostring(b) .. '>' end\n";

  lua_State* m_pReference = nullptr;
};

// The calls scripts make, the corners of the pattern language and its malformed patterns.
TEST_F(LuaPatternTest, ResultsAndErrorsAreThoseOfLua) {
  struct Case {
    str subject;
    str pattern;
  };
  const Case cases[] = {
      {"hello world"s, "o w"s},         {"hello world"s, "l+"s},        {"hello world"s, "^h"s},
      {"hello world"s, "^w"s},          {"hello world"s, "d$"s},        {"hello world"s, "o$x"s},
      {"hello world"s, "(h)(e)(l+)"s},  {"hello world"s, "()ll()"s},    {"hello world"s, "%w+"s},
      {"  key = value  "s, "^%s*(%S+)%s*=%s*(.-)%s*$"s},                {"a,b,,c"s, "([^,]*)"s},
      {"f(a(b)c)d"s, "%b()"s},          {"THE (quick) fox"s, "%f[%a]%a+"s},                  {"abcabc"s, "(abc)%1"s},
      {"x = 10, y = -2.5"s, "(%a)%s*=%s*(%-?%d+%.?%d*)"s},             {"[tag]"s, "%[(.-)%]"s},
      {"a.b.c"s, "."s},                 {"a.b.c"s, "%."s},              {""s, ""s},
      {""s, ".*"s},                     {"abc"s, ""s},                  {"aaa"s, "a-"s},
      {"aaa"s, "a-$"s},                 {"aaa"s, "a*"s},                {"aaa"s, "a?a?a?a?"s},
      {"ab12cd"s, "[%a]+"s},            {"ab12cd"s, "[^%d]+"s},         {"a-b"s, "[a%-]+"s},
      {"a]b"s, "[]]"s},                 {"a^b"s, "[b^]+"s},             {"x1y2"s, "[x-z%d]+"s},
      {"\xc3\xa9t\xc3\xa9"s, "[\x80-\xff]+"s},                         {"a\0b"s, "%z"s},
      {"a\0b"s, "a\0c"s},               {"CamelCaseName"s, "%u%l*"s},   {"tab\there"s, "%c"s},
      {"a+b"s, "a+b"s},                 {"end."s, "%p$"s},              {"0x1F"s, "%x+$"s},
      {"abc"s, "[a"s},                  {"abc"s, "%"s},                 {"abc"s, "(()"s},
      {"abc"s, "%1"s},                  {"abc"s, "(a)%2"s},             {"abc"s, "a)"s},
      {"abc"s, "%b"s},                  {"abc"s, "%fa"s},               {"abc"s, "[%"s},
      {"abc"s, "((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))))"s},
  };
  const char* calls[] = {
      "string.find(S, P)",     "string.find(S, P, 3)",  "string.find(S, P, -4)", "string.find(S, P, 100)",
      "string.find(S, P, 1, true)", "string.match(S, P)", "string.match(S, P, -3)", "string.gmatch(S, P)",
      "string.gsub(S, P, '[%0]')", "string.gsub(S, P, '%1%%')", "string.gsub(S, P, F)", "string.gsub(S, P, R)",
      "string.gsub(S, P, 'x', 1)", "string.gsub(S, P, 'x', -1)", "string.gsub(S, P, '%')", "S:find(P)",
      "S:gsub(P, 7)",           "string.gfind(S, P)",
  };
  for (const Case& c : cases) {
    for (const char* call : calls) ExpectSameAsLua(c.subject, c.pattern, call);
  }
  // Embedded zeros: Lua 5.1 reads a pattern up to its first zero byte.
  ExpectSameAsLua("a\0b"s, "\0"s, "string.find(S, P)");
  ExpectSameAsLua("a\0b"s, "b\0"s, "string.match(S, P)");
  EXPECT_TRUE(m_vErrors.empty()) << LastError();
}

// Random short patterns over random short texts, from a fixed seed: the matchers never disagree.
TEST_F(LuaPatternTest, RandomPatternsMatchAsInLua) {
  const char* pieces[] = {"a", "b", ".", "%a", "%d", "[ab]", "[^a]", "*", "+", "-", "?", "(", ")", "()", "%1",
                          "^", "$", "%b()", "%f[%w]", "%s", "[%d-]", "x"};
  const char alphabet[] = "aab(b)1 2-x";
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 1500; ++i) {
    str pattern, subject;
    for (uint32_t k = 0, n = 1 + next(6); k < n; ++k) pattern += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
    for (uint32_t k = 0, n = next(12); k < n; ++k) subject += alphabet[next(sizeof(alphabet) - 1)];
    const char* call = i % 3 == 0 ? "string.find(S, P)" : i % 3 == 1 ? "string.gsub(S, P, '<%0>')" : "S:gmatch(P)";
    ExpectSameAsLua(subject, pattern, call);
    if (HasFailure()) break;
  }
}

// The inputs that overflowed the C stack or ran for minutes now raise an error, from every pattern function
// (gfind, gmatch's old name, included: it was Lua's own matcher still).
TEST_F(LuaPatternTest, RunawayPatternsRaiseAnError) {
  Run("assert(string.gfind == string.gmatch and (''):gfind('') ~= nil)");
  struct Case {
    const char* fixture;
    const char* mention;
  };
  const Case fixtures[] = {
      {"pattern_deep_recursion.lua", "pattern too complex"},
      {"pattern_backtracking.lua", "pattern too complex"},
      {"pattern_gfind_deep_recursion.lua", "pattern too complex"},
  };
  for (const Case& c : fixtures) {
    SCOPED_TRACE(c.fixture);
    m_vErrors.clear();
    EXPECT_FALSE(m_pScript->DoLuaString(Fixture(c.fixture)));
    EXPECT_TRUE(ErrorsMention(c.mention)) << LastError();
  }
  Run("S = string.rep('a', 5000); Deep = string.rep('a?', 2e5); Slow = '.-.-.-.-.-b'");
  const char* calls[] = {"S:match(Slow)", "S:gsub(Slow, '')", "S:gmatch(Slow)()", "S:find(Deep)",
                         "S:match(Deep)", "S:gsub(Deep, '')", "S:gmatch(Deep)()", "S:find('(' .. Slow .. ')')",
                         "S:gfind(Slow)()", "S:gfind(Deep)()"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    Run(lw::Format("Ok, Message = pcall(function() return %s end)", call));
    EXPECT_EQ(m_pScript->GetGlobalString("Ok"), "");
    EXPECT_NE(m_pScript->GetGlobalString("Message").find("pattern too complex"), str::npos)
        << m_pScript->GetGlobalString("Message");
  }
  // Long texts with simple patterns stay well within the bound.
  Run("local big = string.rep('word ', 200000); local n = select(2, big:gsub('%s+', ' ')); assert(n == 200000);"
      "assert(big:find('word$') == nil and #big:match('^(.-)%s*$') == 999999)");
}

// A set costs in proportion to its length wherever it is tried: alone, repeated, lazily, as a frontier. A long one
// compared one step at a time at every place of a long text once ran for 25 seconds.
TEST_F(LuaPatternTest, LongSetsCostInProportionToTheirLength) {
  Run("Set = '[' .. string.rep('b', 2e4) .. ']'; Text = string.rep('a', 5000)");
  const char* calls[] = {"Text:find(Set)", "Text:match(Set .. '*b')", "Text:gsub(Set .. '-b', '')",
                         "Text:find('%f' .. Set)", "(Text .. 'b'):gmatch('[ab' .. Set:sub(2) .. '*')()"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    Run(lw::Format("Ok, Message = pcall(function() return %s end)", call));
    EXPECT_EQ(m_pScript->GetGlobalString("Ok"), "");
    EXPECT_NE(m_pScript->GetGlobalString("Message").substr(0, 200).find("pattern too complex"), str::npos)
        << m_pScript->GetGlobalString("Message").substr(0, 200);
  }
  if (HasFailure()) return; // the whole input would take the old 25 seconds
  m_vErrors.clear();
  EXPECT_FALSE(m_pScript->DoLuaString(Fixture("pattern_long_set.lua")));
  EXPECT_TRUE(ErrorsMention("pattern too complex")) << LastError();
  // Short sets over long texts stay well within the bound.
  Run("local big = string.rep('key = value, ', 50000);"
      "assert(select(2, big:gsub('[%w_]+', '')) == 100000 and #big:match('^[^;]*$') == #big)");
}

} // namespace
