#include <map>
#include <memory>
#include <set>

#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

class TLuaTableTest : public ScriptTest {
protected:
  // Whether the value that Lua holds weakly in Weak[slot] has been collected.
  bool Collected(int slot) {
    Run("collectgarbage('collect'); collectgarbage('collect')");
    Run(lw::Format("Gone = (Weak[%d] == nil) and 1 or 0", slot));
    return m_pScript->GetGlobalNumber("Gone") == 1;
  }
};

const char* kSample =
    "{ num = 3.5, numstr = ' 42 ', text = 'hello', yes = true, no = false, sub = { 1 }, fn = print,"
    "  [1] = 7, [2] = '8', [3] = 'x', [4] = true, [5] = { 'inner' } }";

// Absent keys and values of another type both give the default; numbers and numeric strings convert as in Lua.
TEST_F(TLuaTableTest, GettersAnswerValueOrDefault) {
  std::unique_ptr<TLuaTable> t(TableOf(kSample));
  // number: with default -1; text: with default "<def>"; boolean: 0 false, 1 true, -1 the default (both tried).
  auto check = [&](auto key, double number, const char* text, int boolean) {
    SCOPED_TRACE(::testing::Message() << "key " << key);
    EXPECT_EQ(t->GetNumber(key, -1), number);
    EXPECT_EQ(t->GetString(key, "<def>"), text);
    EXPECT_EQ(t->GetBoolean(key, false), boolean == -1 ? false : boolean == 1);
    EXPECT_EQ(t->GetBoolean(key, true), boolean == -1 ? true : boolean == 1);
  };
  check(str("num"), 3.5, "3.5", -1);
  check(str("numstr"), 42, " 42 ", -1);
  check(str("text"), -1, "hello", -1);
  check(str("yes"), -1, "<def>", 1);
  check(str("no"), -1, "<def>", 0);
  check(str("sub"), -1, "<def>", -1);
  check(str("fn"), -1, "<def>", -1);
  check(str("absent"), -1, "<def>", -1);
  check(str(""), -1, "<def>", -1);
  check(1, 7, "7", -1);
  check(2, 8, "8", -1);
  check(3, -1, "x", -1);
  check(4, -1, "<def>", 1);
  check(5, -1, "<def>", -1);
  check(6, -1, "<def>", -1);
  check(0, -1, "<def>", -1);
  check(-1, -1, "<def>", -1);
  EXPECT_EQ(lua_gettop(L), 0);
}

// A wrapper around a value that is not a table (what a binding gets for a missing argument) reads as empty.
TEST_F(TLuaTableTest, NonTableAnswersDefaults) {
  for (const char* expr : {"nil", "12", "'text'", "true", "print"}) {
    SCOPED_TRACE(expr);
    std::unique_ptr<TLuaTable> t(TableOf(expr));
    EXPECT_EQ(t->GetNumber("x", 5), 5);
    EXPECT_EQ(t->GetString(1, "d"), "d");
    EXPECT_EQ(t->GetSize(), 0);
    EXPECT_EQ(t->GetTable("x"), nullptr);
    TLuaObjectWrapper* pIter = nullptr;
    EXPECT_EQ(t->GetNext(&pIter), nullptr);
    EXPECT_EQ(pIter, nullptr);
    t->Assign("x", 1); // ignored, not an error that escapes
  }
  TLuaObjectWrapper none;
  TLuaTable empty(none);
  EXPECT_EQ(empty.GetNumber("x", 3), 3);
  EXPECT_TRUE(empty.IsNil());
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(m_vErrors.empty()) << LastError();
}

// Fields come through __index (inherited defaults); a metamethod that fails gives the default and a report,
// never an abort. The same holds for globals read under a strict-mode metatable.
TEST_F(TLuaTableTest, MetamethodsAreHonouredAndTheirErrorsContained) {
  Run("Base = { speed = 4 }"
      "Derived = setmetatable({ name = 'd' }, { __index = Base })"
      "Broken = setmetatable({}, { __index = function(t, k) error('no field ' .. k) end,"
      "                            __newindex = function() error('read only') end })");
  std::unique_ptr<TLuaTable> derived(m_pScript->GetGlobalTable("Derived"));
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->GetNumber("speed", 0), 4);

  std::unique_ptr<TLuaTable> broken(m_pScript->GetGlobalTable("Broken"));
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->GetNumber("speed", -2), -2);
  EXPECT_NE(LastError().find("no field speed"), str::npos) << LastError();
  broken->Assign("speed", 3.0);
  EXPECT_NE(LastError().find("read only"), str::npos) << LastError();

  Run("setmetatable(_G, { __index = function(t, k) error('undeclared ' .. k) end })");
  EXPECT_EQ(m_pScript->GetGlobalNumber("Missing", 9), 9);
  EXPECT_NE(LastError().find("undeclared Missing"), str::npos) << LastError();
  EXPECT_EQ(m_pScript->GetGlobalTable("Missing"), nullptr);
  EXPECT_FALSE(m_pScript->IsGlobalFunction("Missing"));
  EXPECT_EQ(lua_gettop(L), 0);
}

// A sub-table belongs to the caller and stays usable after its parent is gone; deleting a wrapper releases
// the value to Lua's collector.
TEST_F(TLuaTableTest, GetTableOwnershipAndRelease) {
  Run("Weak = setmetatable({}, { __mode = 'v' }); Root = { child = { n = 1 }, leaf = 5 }; Weak[1] = Root.child");
  TLuaTable* pRoot = m_pScript->GetGlobalTable("Root");
  ASSERT_NE(pRoot, nullptr);
  EXPECT_EQ(pRoot->GetTable("leaf"), nullptr);
  EXPECT_EQ(pRoot->GetTable("none"), nullptr);
  TLuaTable* pChild = pRoot->GetTable("child");
  ASSERT_NE(pChild, nullptr);
  delete pRoot;
  Run("Root = nil");
  EXPECT_FALSE(Collected(1));
  EXPECT_EQ(pChild->GetNumber("n", 0), 1);
  delete pChild;
  EXPECT_TRUE(Collected(1));
  EXPECT_EQ(m_pScript->GetGlobalTable("Root"), nullptr);
}

// Every value is visited exactly once; the array part comes first and in order even when it was built
// backwards; the key of each step is readable through the iterator, which the last call deletes.
TEST_F(TLuaTableTest, GetNextVisitsEverythingOnce) {
  std::unique_ptr<TLuaTable> t(TableOf(
      "(function() local t = { a = 'A', b = 2, [7] = 'seven', [2.5] = 'f', [true] = 'T', [{}] = 'tablekey' }"
      " t[3] = 'c'; t[2] = 'b'; t[1] = 'a1'; return t end)()"));
  std::map<str, str> seen;
  std::vector<double> order;
  TLuaObjectWrapper* pIter = nullptr;
  int steps = 0;
  while (TLuaObjectWrapper* pValue = t->GetNext(&pIter)) {
    ASSERT_NE(pIter, nullptr);
    str key = pIter->IsTable() ? "{}" : pIter->IsBoolean() ? "true" : pIter->AsString();
    EXPECT_TRUE(seen.emplace(key, pValue->AsString()).second) << "visited twice: " << key;
    if (pIter->IsNumber()) order.push_back(pIter->AsNumber());
    delete pValue;
    ASSERT_LT(++steps, 20);
  }
  EXPECT_EQ(pIter, nullptr);
  const std::map<str, str> expected = {{"1", "a1"}, {"2", "b"},    {"3", "c"},        {"7", "seven"}, {"2.5", "f"},
                                       {"a", "A"},  {"b", "2"},    {"true", "T"},     {"{}", "tablekey"}};
  EXPECT_EQ(seen, expected);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 2);
  EXPECT_EQ(order[2], 3);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TLuaTableTest, GetSizeIsTheArrayLength) {
  const std::pair<const char*, int> cases[] = {
      {"{}", 0}, {"{ 1, 2, 3 }", 3}, {"{ a = 1, b = 2 }", 0}, {"{ 'x', 'y', k = 'v' }", 2}, {"'a string'", 0}};
  for (const auto& c : cases) {
    std::unique_ptr<TLuaTable> t(TableOf(c.first));
    EXPECT_EQ(t->GetSize(), c.second) << c.first;
  }
}

// Values written from C++ read back the same from Lua; a null or empty wrapper removes the field.
TEST_F(TLuaTableTest, AssignStoresEveryKind) {
  std::unique_ptr<TLuaTable> t(TLuaTable::Create(L));
  std::unique_ptr<TLuaTable> inner(TLuaTable::Create(L));
  inner->Assign("deep", "yes");
  t->Assign("n", 2.5);
  t->Assign("i", 7);
  t->Assign("b", true);
  t->Assign("s", str("with\0nul", 8));
  t->Assign("c", "chars");
  t->Assign("t", inner.get());
  t->Assign("gone", 1);
  t->Assign("gone", static_cast<const TLuaObjectWrapper*>(nullptr));
  t->Assign(1, "first");
  t->Assign(2, 20);
  t->Assign(3, inner.get());
  t->Push();
  lua_setglobal(L, "T");
  Run("assert(T.n == 2.5 and T.i == 7 and T.b == true and T.s == 'with\\0nul' and T.c == 'chars')"
      "assert(T.t.deep == 'yes' and T.gone == nil and T[1] == 'first' and T[2] == 20 and T[3] == T.t)"
      "assert(#T == 3)");
  EXPECT_EQ(lua_gettop(L), 0);
}

// A deferred table stays alive (and readable) until FlushDeferred, and is deleted exactly once.
TEST_F(TLuaTableTest, DeferDeleteKeepsTableUntilFlush) {
  Run("Weak = setmetatable({}, { __mode = 'v' }); Arg = { v = 5 }; Weak[1] = Arg");
  TLuaTable* pArg = m_pScript->GetGlobalTable("Arg");
  ASSERT_NE(pArg, nullptr);
  TLuaTable::DeferDelete(pArg);
  TLuaTable::DeferDelete(pArg); // twice must not delete twice
  Run("Arg = nil");
  EXPECT_FALSE(Collected(1));
  EXPECT_EQ(pArg->GetNumber("v", 0), 5);
  TLuaTable::FlushDeferred();
  EXPECT_TRUE(Collected(1));

  // Deleted by hand after being deferred: the queue forgets it.
  TLuaTable* pOther = TLuaTable::Create(L);
  TLuaTable::DeferDelete(pOther);
  delete pOther;
  TLuaTable::FlushDeferred();
}

// Wrappers may outlive the script that made them (game objects released after the window manager): they turn
// empty instead of touching a closed state.
TEST_F(TLuaTableTest, WrappersOutlivingTheirStateTurnEmpty) {
  TScript* pScript = new TScript();
  ASSERT_TRUE(pScript->DoLuaString("Kept = { v = 1 }"));
  TLuaTable* pKept = pScript->GetGlobalTable("Kept");
  TLuaTable* pDeferred = pScript->GetGlobalTable("Kept");
  TLuaTable::DeferDelete(pDeferred);
  ASSERT_NE(pKept, nullptr);
  delete pScript;
  EXPECT_EQ(pKept->GetState(), nullptr);
  EXPECT_EQ(pKept->GetNumber("v", -1), -1);
  EXPECT_TRUE(pKept->IsNil());
  delete pKept;
  TLuaTable::FlushDeferred();
}

// A table taken inside a coroutine (a binding's argument) survives the coroutine and is pushed where asked.
TEST_F(TLuaTableTest, ReferenceTakenInCoroutineOutlivesIt) {
  static TLuaTable* s_pKept = nullptr;
  lua_register(L, "Keep", [](lua_State* co) -> int {
    lua_pushvalue(co, 1);
    s_pKept = new TLuaTable(co);
    s_pKept->Push(co); // onto the coroutine's own stack, as a binding returns a table
    return 1;
  });
  Run("local co = coroutine.create(function() local r = Keep({ v = 5 }); assert(r.v == 5) end)"
      "assert(coroutine.resume(co)); co = nil; collectgarbage('collect'); collectgarbage('collect')");
  ASSERT_NE(s_pKept, nullptr);
  EXPECT_EQ(s_pKept->GetState(), L);
  EXPECT_EQ(s_pKept->GetNumber("v", 0), 5);
  delete s_pKept;
  s_pKept = nullptr;
}

TEST_F(TLuaTableTest, FunctionCallWithArgumentsAndFailures) {
  Run("function Add(a, b) Sum = a + b end; function Fails() error('boom') end");
  lua_getglobal(L, "Add");
  TLuaFunction add(L, -1);
  lua_pop(L, 1);
  lua_pushnumber(L, 2);
  lua_pushnumber(L, 3);
  EXPECT_TRUE(add.Call(2));
  EXPECT_EQ(m_pScript->GetGlobalNumber("Sum"), 5);

  lua_getglobal(L, "Fails");
  TLuaFunction fails(L, -1);
  lua_pushnumber(L, 1);
  TLuaFunction notAFunction(L, -1);
  lua_pop(L, 2);
  EXPECT_FALSE(fails.Call());
  EXPECT_NE(LastError().find("boom"), str::npos) << LastError();
  EXPECT_FALSE(notAFunction.Call());
  EXPECT_FALSE(TLuaFunction().Call());
  EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
