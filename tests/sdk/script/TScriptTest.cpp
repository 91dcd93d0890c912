/*
 * Drives a TScript the way C++ callers do, running chunks, calling Lua functions, and reading and
 * writing globals, then checks the results, the reported errors and the height of the Lua stack.
 * Each test starts with the fresh script and empty error list of the ScriptTest fixture; failures
 * reach that list through the error sink, so tests clear it when a message must come from the next
 * step. Files the loaders need are written under the user: prefix first. Values pushed through the
 * raw state L must be popped again before a test compares the stack height.
 */
#include <memory>

#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

class TScriptTest : public ScriptTest {
protected:
  // Searches all the collected reports, not just the last, because one step may report several
  // times or be followed by other failures.
  bool MentionedInErrors(const str& text) const {
    for (const str& e : m_vErrors)
      if (e.find(text) != str::npos) return true;
    return false;
  }

  // Precompiled code for "Ran = 1", made by a plain Lua state since ours cannot dump functions.
  static str Bytecode() {
    lua_State* raw = luaL_newstate();
    luaL_openlibs(raw);
    // The dumped chunk is left on top of the stack as the result of the return, where the next
    // lines read it.
    luaL_dostring(raw, "return string.dump(loadstring('Ran = 1'))");
    size_t len = 0;
    const char* p = lua_tolstring(raw, -1, &len);
    // Copied with its length, since bytecode may hold zero bytes, and before lua_close, which
    // frees the memory p points into.
    str out = p ? str(p, len) : str();
    lua_close(raw);
    return out;
  }
};

// RunFunction leaves exactly the results asked for on success, and exactly the stack as it was before the
// function was pushed on failure; no getter or failed run leaks a slot, however many times it runs.
TEST_F(TScriptTest, StackStaysBalancedOverManyCalls) {
  Run("function Twice(x) return x * 2 end; function Fails(x) error('bad ' .. tostring(x)) end "
      "Config = { speed = 3, list = { 1, 2, 3 }, name = 'n' }");
  // A value lying below all the calls: a pop too many would remove it, which the last check of the
  // test would notice.
  lua_pushstring(L, "sentinel");
  const int base = lua_gettop(L);
  std::unique_ptr<TLuaTable> config(m_pScript->GetGlobalTable("Config"));
  ASSERT_NE(config, nullptr);
  for (int i = 0; i < 3000; ++i) {
    lua_getglobal(L, "Twice");
    lua_pushnumber(L, i);
    // One argument and two results: Twice returns a single value, so Lua fills the second with
    // nil. For i = 3 the stack then holds 6 and nil above the base.
    ASSERT_EQ(m_pScript->RunFunction(1, 2), 0);
    ASSERT_EQ(lua_gettop(L), base + 2);
    EXPECT_TRUE(lua_isnil(L, -1)); // the missing second result
    lua_pop(L, 1);
    ASSERT_EQ(m_pScript->PopNumber(), 2.0 * i);

    lua_getglobal(L, "Fails");
    lua_pushnumber(L, i);
    // On failure the function and its argument are both gone and no result takes their place, so
    // nothing is popped here.
    ASSERT_NE(m_pScript->RunFunction(1, 1), 0);
    // An unknown global pushes nil, and calling it must fail like any other error, leaving none of
    // the three results asked for.
    lua_getglobal(L, "NoSuchFunction");
    ASSERT_NE(m_pScript->RunFunction(0, 3), 0);
    ASSERT_FALSE(m_pScript->DoLuaString("this is not lua"));
    ASSERT_FALSE(m_pScript->DoLuaString("error('runtime')"));
    ASSERT_TRUE(m_pScript->DoLuaString("local a = 1", -1, 0));

    EXPECT_EQ(config->GetNumber("speed", 0), 3);
    EXPECT_EQ(config->GetString("absent", "d"), "d");
    // GetTable hands over a new wrapper, which must be deleted each round; asking for the string
    // field below gives null, so there is nothing to free.
    delete config->GetTable("list");
    EXPECT_EQ(config->GetTable("name"), nullptr);
    // Only the values are deleted here: GetNext keeps the iterator between steps and deletes it
    // itself at the end, so leaving the loop early would leak it.
    TLuaObjectWrapper* pIter = nullptr;
    while (TLuaObjectWrapper* p = config->GetNext(&pIter)) delete p;
    EXPECT_EQ(m_pScript->GetGlobalNumber("Nothing", 1), 1);
    EXPECT_FALSE(m_pScript->IsGlobalFunction("Config"));
    m_pScript->SetGlobalNumber("Counter", i);
    ASSERT_EQ(lua_gettop(L), base);
  }
  EXPECT_TRUE(MentionedInErrors("bad 2999"));
  EXPECT_STREQ(lua_tostring(L, -1), "sentinel");
}

TEST_F(TScriptTest, RunFunctionErrorsCarryATraceback) {
  Run("function Inner() local t = nil; return t.x end\nfunction Outer() return Inner() end");
  // Outer returns Inner() as a tail call, which replaces Outer's own frame, so Inner is the name
  // that can be relied on in the traceback.
  lua_getglobal(L, "Outer");
  EXPECT_NE(m_pScript->RunFunction(0, 1), 0);
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_FALSE(m_vErrors.empty());
  EXPECT_NE(LastError().find("attempt to index"), str::npos) << LastError();
  EXPECT_NE(LastError().find("stack traceback:"), str::npos) << LastError();
  EXPECT_NE(LastError().find("Inner"), str::npos) << LastError();

  // Not enough values for the call: refused without touching the stack.
  lua_pushnumber(L, 1);
  // Three arguments need four values with the function, and only one is there; it must still be
  // there afterwards for the test to pop.
  EXPECT_NE(m_pScript->RunFunction(3, 0), 0);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_pop(L, 1);
}

TEST_F(TScriptTest, GlobalsReadAndWrite) {
  m_pScript->SetGlobalNumber("N", 12.5);
  // The explicit length carries the zero byte; built from the plain literal, the string would end
  // after "a".
  m_pScript->SetGlobalString("S", str("a\0b", 3));
  Run("assert(N == 12.5 and S == 'a\\0b'); Numeric = '7'; Flag = true; function F() end");
  EXPECT_EQ(m_pScript->GetGlobalNumber("N"), 12.5);
  EXPECT_EQ(m_pScript->GetGlobalString("S"), str("a\0b", 3));
  EXPECT_EQ(m_pScript->GetGlobalNumber("Numeric"), 7);
  EXPECT_EQ(m_pScript->GetGlobalString("N"), "12.5");
  // Unlike the numeric string '7', a boolean does not convert to a number, so the default comes
  // back.
  EXPECT_EQ(m_pScript->GetGlobalNumber("Flag", -1), -1);
  EXPECT_EQ(m_pScript->GetGlobalString("Missing", "def"), "def");
  EXPECT_TRUE(m_pScript->IsGlobalFunction("F"));
  EXPECT_TRUE(m_pScript->IsGlobalFunction("RunScript"));
  EXPECT_FALSE(m_pScript->IsGlobalFunction("N"));
  EXPECT_EQ(m_pScript->GetGlobalTable("N"), nullptr);
  EXPECT_EQ(lua_gettop(L), 0);
}

// Globals behind a metatable: a name the globals hold is read and written as Lua would, without the metamethods;
// a name they lack still goes through them, a raising one reported and nothing written.
TEST_F(TScriptTest, GlobalsBehindAMetatableKeepLuasRules) {
  // Held and Calls are set before the metatable, so they are plain fields from the start. The
  // added 100 marks a value that went through __newindex, and rawset stores it without calling
  // __newindex again.
  Run("Held = 1 Calls = { index = 0, newindex = 0 } "
      "setmetatable(_G, { __index = function(t, k) Calls.index = Calls.index + 1 "
      "                     if k == 'Locked' then error('no ' .. k) end return 40 end, "
      "                   __newindex = function(t, k, v) Calls.newindex = Calls.newindex + 1 "
      "                     if k == 'Locked' then error('locked ' .. k) end rawset(t, k, v + 100) end })");
  // Reading the counters does not change them, because Calls is itself a global that is held.
  const auto Calls = [this](const char* sKind) {
    std::unique_ptr<TLuaTable> pCalls(m_pScript->GetGlobalTable("Calls"));
    return pCalls ? pCalls->GetNumber(sKind, -1) : -1;
  };
  EXPECT_EQ(m_pScript->GetGlobalNumber("Held"), 1);
  m_pScript->SetGlobalNumber("Held", 2);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Held"), 2);
  EXPECT_EQ(Calls("index"), 0);
  EXPECT_EQ(Calls("newindex"), 0);

  EXPECT_EQ(m_pScript->GetGlobalNumber("Absent"), 40);
  m_pScript->SetGlobalNumber("Fresh", 3);
  // The write stored 3 + 100, and from then on Fresh is held, so this read leaves the index count
  // at 1.
  EXPECT_EQ(m_pScript->GetGlobalNumber("Fresh"), 103);
  EXPECT_EQ(Calls("index"), 1);
  EXPECT_EQ(Calls("newindex"), 1);

  // A name set to nil is gone: the next write asks the metatable again.
  Run("rawset(_G, 'Held', nil)");
  m_pScript->SetGlobalNumber("Held", 4);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Held"), 104);
  EXPECT_EQ(Calls("newindex"), 2);

  m_vErrors.clear();
  // The metamethod raises before its rawset, so Locked stays absent and the read below reaches
  // __index, which raises too and gives the default.
  m_pScript->SetGlobalNumber("Locked", 5);
  EXPECT_TRUE(MentionedInErrors("locked Locked")) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalNumber("Locked", -7), -7);
  EXPECT_TRUE(MentionedInErrors("no Locked")) << LastError();
  EXPECT_EQ(lua_gettop(L), 0);
}

// Missing files, syntax errors and run errors fail cleanly and say which file; a good file runs, from C++ and
// from Lua's own RunScript.
TEST_F(TScriptTest, RunScriptReportsBadFiles) {
  ASSERT_TRUE(WriteUserFile("user:good.lua", "Good = (Good or 0) + 1\nreturn 'ignored'"));
  ASSERT_TRUE(WriteUserFile("user:syntax.lua", "x = = 1"));
  ASSERT_TRUE(WriteUserFile("user:fails.lua", "\n\nerror('stopped here')"));
  // The literal is split because B is a hex digit: joined, \xBF would swallow the first letter of
  // Bom.
  ASSERT_TRUE(WriteUserFile("user:bom.lua", "\xEF\xBB\xBF" "Bom = 1"));

  struct Case {
    const char* path;
    bool ok;
    const char* mention;
  };
  const Case cases[] = {
      {"user:good.lua", true, nullptr},
      {"user:bom.lua", true, nullptr},
      {"user:missing.lua", false, "user:missing.lua"},
      {"user:syntax.lua", false, "user:syntax.lua:1:"},
      {"user:fails.lua", false, "user:fails.lua:3: stopped here"},
      {"../outside.lua", false, "../outside.lua"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_vErrors.clear();
    EXPECT_EQ(m_pScript->RunScript(c.path), c.ok);
    if (c.mention) {
      EXPECT_TRUE(MentionedInErrors(c.mention)) << LastError();
    } else {
      EXPECT_TRUE(m_vErrors.empty()) << LastError();
    }

    // Cleared again so that the report must come from the Lua call and not from the C++ one before
    // it.
    m_vErrors.clear();
    // RunScript answers false to Lua for a bad file instead of raising; otherwise this chunk would
    // fail and Run with it.
    Run(lw::Format("Result = RunScript('%s')", c.path));
    lua_getglobal(L, "Result");
    EXPECT_EQ(lua_toboolean(L, -1) != 0, c.ok);
    lua_pop(L, 1);
    if (c.mention) {
      EXPECT_TRUE(MentionedInErrors(c.mention)) << LastError();
    }
  }
  // Once from C++ and once from Lua: the file adds 1 each time it runs.
  EXPECT_EQ(m_pScript->GetGlobalNumber("Good"), 2);
  EXPECT_EQ(m_pScript->GetGlobalNumber("Bom"), 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

// Save files are player-writable: no loader accepts precompiled chunks.
TEST_F(TScriptTest, PrecompiledChunksAreRefused) {
  const str code = Bytecode();
  ASSERT_FALSE(code.empty());
  // The escape byte opens every precompiled Lua chunk; without this check the refusals below could
  // be due to a sample that was never bytecode.
  ASSERT_EQ(code[0], '\x1b');
  ASSERT_TRUE(WriteUserFile("user:compiled.lua", code));
  m_pScript->SetGlobalString("Code", code);

  EXPECT_FALSE(m_pScript->RunScript("user:compiled.lua"));
  EXPECT_FALSE(m_pScript->DoLuaString(code));
  str error;
  EXPECT_EQ(TScriptCode::Get("user:compiled.lua", "", &error), nullptr);
  EXPECT_NE(error.find("precompiled"), str::npos) << error;
  // The reader function gives the whole code once and then nil, which ends the input for load.
  // Both loaders answer nil rather than raise, so the asserts can compare.
  Run("assert(loadstring(Code) == nil)"
      "local done = false; assert(load(function() if done then return nil end; done = true; return Code end) == nil)"
      "assert(RunScript('user:compiled.lua') == false)");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Ran", 0), 0);
  // Text still loads through the same loaders.
  Run("assert(loadstring('return 4')() == 4)");
}

// Only the libraries game scripts need; nothing reaches files or the process.
TEST_F(TScriptTest, SandboxKeepsOnlySafeLibraries) {
  const char* absent[] = {"io",        "package",    "require",    "module",     "dofile",     "loadfile",
                          "debug",     "os.execute", "os.remove",  "os.rename",  "os.exit",    "os.getenv",
                          "os.tmpname", "os.setlocale", "string.dump"};
  for (const char* name : absent) {
    m_vErrors.clear();
    // Dotted names are indexed in the chunk, so the os and string tables must themselves exist, or
    // the chunk raises and Run fails.
    Run(lw::Format("Present = (%s ~= nil) and 1 or 0", name));
    EXPECT_EQ(m_pScript->GetGlobalNumber("Present", -1), 0) << name;
  }
  const char* present[] = {"os.time", "os.clock", "os.date", "string.format", "table.insert", "math.floor",
                           "loadstring", "pcall", "coroutine.create", "RunScript", "DebugOut"};
  for (const char* name : present) {
    Run(lw::Format("Present = (type(%s) == 'function') and 1 or 0", name));
    EXPECT_EQ(m_pScript->GetGlobalNumber("Present", -1), 1) << name;
  }
}

TEST_F(TScriptTest, DebugOutAndErrorSinks) {
  // With no debug sink set, the text goes to the error sink, its arguments joined by spaces and
  // nil written out.
  Run("DebugOut('saved', 3, nil)");
  EXPECT_EQ(LastError(), "saved 3 nil");

  std::vector<str> debug;
  lw::SetScriptDebugSink([&](const str& s) { debug.push_back(s); });
  Run("DebugOut('to the debug sink')");
  ASSERT_EQ(debug.size(), 1u);
  EXPECT_EQ(debug[0], "to the debug sink");

  // A sink that itself runs broken Lua must not recurse.
  int calls = 0;
  // This replaces the fixture's sink, so later errors are counted here and no longer reach
  // m_vErrors. The failing chunk inside would report again; that nested report must be dropped,
  // leaving the count at 1.
  lw::SetScriptErrorSink([&](const str&) {
    ++calls;
    m_pScript->DoLuaString("also broken (");
  });
  EXPECT_FALSE(m_pScript->DoLuaString("broken ("));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TScriptTest, DoLuaStringLengthAndResults) {
  // Given a length, only that prefix of the text runs; the whole text does not compile.
  const str text = "PrefixRan = 1 this is not run";
  // The first 13 characters are exactly "PrefixRan = 1".
  EXPECT_TRUE(m_pScript->DoLuaString(text, 13));
  EXPECT_EQ(m_pScript->GetGlobalNumber("PrefixRan"), 1);
  EXPECT_FALSE(m_pScript->DoLuaString(text));
  // A length of -1 takes the whole text. Two results are asked for, so the 3 is dropped and 2 ends
  // on top.
  ASSERT_TRUE(m_pScript->DoLuaString("return 1, 2, 3", -1, 2));
  ASSERT_EQ(lua_gettop(L), 2);
  EXPECT_EQ(lua_tonumber(L, -1), 2);
  lua_settop(L, 0);
}

// Compiling finds syntax errors without running anything.
TEST_F(TScriptTest, ScriptCodeCompilesWithoutRunning) {
  ASSERT_TRUE(WriteUserFile("user:check/ok.lua", "Compiled = 1"));
  ASSERT_TRUE(WriteUserFile("user:check/bad.lua", "function f()\n  return 1 +\nend"));
  // Starts filled so that the check below proves a successful Get empties it.
  str error = "stale";
  TScriptCode* pCode = TScriptCode::Get("user:check/ok.lua", "user:check", &error);
  ASSERT_NE(pCode, nullptr);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(pCode->GetText(), "Compiled = 1");
  pCode->Release();
  EXPECT_EQ(m_pScript->GetGlobalNumber("Compiled", 0), 0);

  pCode = TScriptCode::Get("ok.lua", "user:check", &error); // a bare name inside the folder
  ASSERT_NE(pCode, nullptr);
  delete pCode;

  EXPECT_EQ(TScriptCode::Get("user:check/bad.lua", "user:check", &error), nullptr);
  EXPECT_NE(error.find("user:check/bad.lua:3:"), str::npos) << error;
  EXPECT_EQ(TScriptCode::Get("user:check/none.lua", "user:check", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(TScriptCode::Get("user:check/bad.lua", "user:check", nullptr), nullptr);
  // Compile failures are told through the error argument alone, which may be null; the script
  // error sink hears nothing of them.
  EXPECT_TRUE(m_vErrors.empty()) << LastError();
}

} // namespace
