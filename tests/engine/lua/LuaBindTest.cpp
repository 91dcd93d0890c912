#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "engine/lua/HX2DLuaBind.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "support/EngineFixture.h"

namespace {

// What the last bound function saw, written as text.
str g_sSeen;
// The state the table results are made on.
lua_State* g_pState = nullptr;

void TakeStr(str s) { g_sSeen = "[" + s + "]" + std::to_string(s.size()); }
void TakeStrRef(const str& s) { g_sSeen = "<" + s + ">"; }
void TakeInt(int i) { g_sSeen = std::to_string(i); }
void TakeFloat(float f) { g_sSeen = lw::Format("%.9g", static_cast<double>(f)); }
void TakeDouble(double d) { g_sSeen = std::isnan(d) ? str("nan") : lw::Format("%.17g", d); }
void TakeBool(bool b) { g_sSeen = b ? "true" : "false"; }
void TakeTable(TLuaTable* pTable) { g_sSeen = lw::Format("%g", pTable->GetNumber("x", -1)); }
int TakeMany(str a, int b, float c, bool d, TLuaTable* e) {
  g_sSeen = lw::Format("%s|%d|%g|%d|%g", a.c_str(), b, static_cast<double>(c), d ? 1 : 0, e->GetNumber(1, -1));
  return b * 2;
}

void ReturnNothing() { g_sSeen = "called"; }
int ReturnInt() { return -7; }
unsigned ReturnUnsigned() { return 4294967295u; }
float ReturnFloat() { return 0.1f; }
bool ReturnBool() { return false; }
str ReturnStr() { return str("a\0b", 3); }
TLuaTable* ReturnNullTable() { return nullptr; }
TLuaTable* ReturnTable() {
  TLuaTable* pTable = TLuaTable::Create(g_pState);
  pTable->Assign("x", 5);
  return pTable;
}
int Construct(TLuaTable* pTable) {
  g_sSeen = pTable->GetString("name", "?");
  return 0;
}

} // namespace

// A script of its own: bindings need nothing but a Lua state.
class LuaBindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pScript = std::make_unique<TScript>();
    g_pState = m_pScript->GetState();
    lw::SetScriptErrorSink([this](const str& s) { m_sErrors += s; });
    g_sSeen.clear();
  }
  void TearDown() override {
    lw::SetScriptErrorSink({});
    g_pState = nullptr;
    m_pScript.reset();
  }

  lua_State* L() { return m_pScript->GetState(); }
  bool Lua(const str& sChunk) { return m_pScript->DoLuaString(sChunk); }
  // Evaluates a Lua condition.
  bool Holds(const str& sCondition) {
    m_pScript->DoLuaString("gHolds = (" + sCondition + ") and 1 or 0");
    return m_pScript->GetGlobalNumber("gHolds", -1) == 1;
  }

  std::unique_ptr<TScript> m_pScript;
  str m_sErrors;
};

TEST_F(LuaBindTest, ArgumentsConvertByPosition) {
  ASSERT_TRUE(LuaBindFunction(L(), "TakeStr", &TakeStr));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeStrRef", &TakeStrRef));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeInt", &TakeInt));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeFloat", &TakeFloat));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeDouble", &TakeDouble));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeBool", &TakeBool));
  ASSERT_TRUE(LuaBindFunction(L(), "TakeTable", &TakeTable));
  struct Case {
    const char* sCall;
    str sSeen;
  } cases[] = {
      {"TakeStr('oak')", "[oak]3"},
      {"TakeStr(12)", "[12]2"},  // a number arrives as its text
      {"TakeStr(nil)", "[]0"},
      {"TakeStr()", "[]0"},
      {"TakeStr(true)", "[]0"},
      {"TakeStr({})", "[]0"},
      {"TakeStr('a\\0b')", str("[a\0b]3", 6)},
      {"TakeStrRef('elm', 'ignored')", "<elm>"},
      {"TakeInt(-2.7)", "-2"},
      {"TakeInt(2.7)", "2"},
      {"TakeInt('7')", "7"},  // a numeric string counts
      {"TakeInt('seven')", "0"},
      {"TakeInt(nil)", "0"},
      {"TakeInt(1e300)", "2147483647"},
      {"TakeInt(-1e300)", "-2147483648"},
      {"TakeInt(0/0)", "0"},
      {"TakeFloat(0.1)", "0.100000001"},  // single precision
      {"TakeFloat(1e300)", "3.40282347e+38"},
      {"TakeFloat(1/0)", "3.40282347e+38"},  // nothing that is not a finite number reaches the program
      {"TakeFloat(-1/0)", "-3.40282347e+38"},
      {"TakeFloat(0/0)", "0"},
      {"TakeFloat('1.5')", "1.5"},
      {"TakeDouble(0.1)", "0.10000000000000001"},  // the number as it is, for targets that check it themselves
      {"TakeDouble(1e300)", "1.0000000000000001e+300"},
      {"TakeDouble(-1/0)", "-inf"},
      {"TakeDouble(0/0)", "nan"},
      {"TakeDouble('2.5')", "2.5"},
      {"TakeDouble('two')", "nan"},  // not a number is no number, not 0
      {"TakeDouble(nil)", "nan"},
      {"TakeDouble({})", "nan"},
      {"TakeBool(0)", "true"},  // 0 is true in Lua
      {"TakeBool('')", "true"},
      {"TakeBool(nil)", "false"},
      {"TakeBool(false)", "false"},
      {"TakeBool()", "false"},
      {"TakeTable({ x = 3 })", "3"},
      {"TakeTable(nil)", "-1"},
      {"TakeTable(4)", "-1"},
  };
  for (const Case& c : cases) {
    g_sSeen = "not called";
    ASSERT_TRUE(Lua(c.sCall)) << c.sCall << m_sErrors;
    EXPECT_EQ(g_sSeen, c.sSeen) << c.sCall;
  }
  TLuaTable::FlushDeferred();
}

TEST_F(LuaBindTest, FunctionFormResults) {
  LuaBindFunction(L(), "ReturnNothing", &ReturnNothing);
  LuaBindFunction(L(), "ReturnInt", &ReturnInt);
  LuaBindFunction(L(), "ReturnUnsigned", &ReturnUnsigned);
  LuaBindFunction(L(), "ReturnFloat", &ReturnFloat);
  LuaBindFunction(L(), "ReturnBool", &ReturnBool);
  LuaBindFunction(L(), "ReturnStr", &ReturnStr);
  LuaBindFunction(L(), "ReturnNullTable", &ReturnNullTable);
  LuaBindFunction(L(), "ReturnTable", &ReturnTable);
  LuaBindFunction(L(), "Construct", &Construct);
  LuaBindFunction(L(), "TakeMany", &TakeMany);
  const char* conditions[] = {
      "select('#', ReturnNothing()) == 0",
      "ReturnInt() == -7",
      "ReturnUnsigned() == 4294967295",
      "ReturnFloat() ~= 0.1 and math.abs(ReturnFloat() - 0.1) < 1e-8",
      "ReturnBool() == false",
      "ReturnStr() == 'a\\0b'",
      "type(ReturnNullTable()) == 'table' and next(ReturnNullTable()) == nil",
      "ReturnTable().x == 5",
      // A constructor answers a light userdata, which is not nil even though it holds 0.
      "type(Construct({ name = 'Quest_3' })) == 'userdata' and Construct({}) ~= nil",
      "TakeMany('w', 21, 0.5, nil, { 9 }) == 42",
  };
  for (const char* sCondition : conditions) EXPECT_TRUE(Holds(sCondition)) << sCondition << m_sErrors;
  EXPECT_EQ(g_sSeen, "w|21|0.5|0|9");
  TLuaTable::FlushDeferred();
}

namespace {

struct Tally {
  int m_iTotal = 0;
  int Add(int i) { return m_iTotal += i; }
  str Describe() const { return lw::Format("total %d", m_iTotal); }
  void Reset() { m_iTotal = 0; }
};

struct Named {
  virtual ~Named() = default;
  str m_sName = "named";
};

// Tally is the second base: its address inside a Villager is not the Villager's.
struct Villager : Named, Tally {
  bool Rename(const str& sName, bool bLoud) {
    m_sName = bLoud ? sName + "!" : sName;
    return true;
  }
};

// An object reached through a pointer that must be moved forward by an offset before the call.
struct Outer {
  char m_pad[40] = {};
  Tally m_tally;
};

} // namespace

TEST_F(LuaBindTest, MethodFormCallsTheMemberOnTheObject) {
  Villager villager;
  ASSERT_NE(static_cast<void*>(static_cast<Tally*>(&villager)), static_cast<void*>(&villager));
  LuaBindMethod(L(), "Add", &villager, &Tally::Add);  // member of a base at an offset
  LuaBindMethod(L(), "Describe", &villager, &Tally::Describe);
  LuaBindMethod(L(), "Rename", &villager, &Villager::Rename);
  LuaBindMethod(L(), "Reset", &villager, &Tally::Reset);
  EXPECT_TRUE(Holds("Add(2) == 2 and Add(3.9) == 5"));
  EXPECT_TRUE(Holds("Describe() == 'total 5'"));
  EXPECT_TRUE(Holds("Rename('Thistle', 1) == true"));
  EXPECT_TRUE(Holds("select('#', Reset()) == 0"));
  EXPECT_EQ(villager.m_iTotal, 0);
  EXPECT_EQ(villager.m_sName, "Thistle!");
}

TEST_F(LuaBindTest, AdjustedMethodFormMovesTheObjectPointer) {
  Outer outer;
  Tally plain;
  LuaBindAdjustedMethod(L(), "AddInner", reinterpret_cast<Tally*>(&outer), &Tally::Add,
                        static_cast<int32_t>(offsetof(Outer, m_tally)));
  LuaBindAdjustedMethod(L(), "AddPlain", &plain, &Tally::Add);
  LuaBindAdjustedMethod(L(), "DescribePlain", &plain, &Tally::Describe);
  EXPECT_TRUE(Holds("AddInner(4) == 4 and AddPlain(1) == 1 and AddPlain(1) == 2"));
  EXPECT_TRUE(Holds("DescribePlain() == 'total 2'"));
  EXPECT_EQ(outer.m_tally.m_iTotal, 4);
  EXPECT_EQ(outer.m_pad[0], 0);
}

TEST_F(LuaBindTest, OneTrampolinePerSignatureAndRebinding) {
  Tally first;
  Villager second;
  LuaBindFunction(L(), "A", &TakeInt);
  LuaBindFunction(L(), "B", +[](int i) { g_sSeen = "B" + std::to_string(i); });
  LuaBindMethod(L(), "C", &first, &Tally::Add);
  LuaBindMethod(L(), "D", &second, &Tally::Add);
  lua_getglobal(L(), "A");
  lua_getglobal(L(), "B");
  lua_getglobal(L(), "C");
  lua_getglobal(L(), "D");
  EXPECT_EQ(lua_tocfunction(L(), 1), lua_tocfunction(L(), 2));
  EXPECT_EQ(lua_tocfunction(L(), 3), lua_tocfunction(L(), 4));
  lua_settop(L(), 0);

  // A later binding of the same name replaces the earlier one; unbinding leaves nil.
  LuaBindFunction(L(), "A", &TakeBool);
  ASSERT_TRUE(Lua("A(0)"));
  EXPECT_EQ(g_sSeen, "true");
  ASSERT_TRUE(LuaUnbind(L(), "A"));
  EXPECT_TRUE(Holds("A == nil"));
}

namespace {

// An object with one instance at a time, as the game object is: it comes and goes while its globals stay.
struct Keeper {
  static Keeper* s_pInstance;
  static Keeper* GetInstance() { return s_pInstance; }

  int m_iTotal = 0;
  str m_sName = "keeper";
  int Add(int i) { return m_iTotal += i; }
  void Rename(const str& sName) { m_sName = sName; }
  str GetName() const { return m_sName; }
  bool IsEmpty() const { return m_iTotal == 0; }
  float Half() const { return static_cast<float>(m_iTotal) / 2.f; }
  unsigned Count() const { return static_cast<unsigned>(m_iTotal); }
};
Keeper* Keeper::s_pInstance = nullptr;

// A base member reached through the instance of a derived class.
struct Counter {
  int m_iCalls = 0;
  void Touch() { ++m_iCalls; }
};
struct Holder : Named, Counter {
  static Holder* s_pInstance;
  static Holder* GetInstance() { return s_pInstance; }
};
Holder* Holder::s_pInstance = nullptr;

// Functions that take the instance first, as the bindings of the game's records do.
int Fill(Keeper* pKeeper, TLuaTable* pTable) {
  pKeeper->m_iTotal = static_cast<int>(pTable->GetNumber("total", -1));
  return 0;
}
TLuaTable* Describe(Keeper* pKeeper) {
  TLuaTable* pTable = TLuaTable::Create(g_pState);
  pTable->Assign("total", pKeeper->m_iTotal);
  return pTable;
}

} // namespace

// The warnings go to the error log: the engine's reporting singletons are there.
class LuaBindInstanceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_pState = Script()->GetState();
    lua_State* L = Script()->GetState();
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Add", &Keeper::Add);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Rename", &Keeper::Rename);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "GetName", &Keeper::GetName);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "IsEmpty", &Keeper::IsEmpty);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Half", &Keeper::Half);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Count", &Keeper::Count);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Fill", &Fill);
    LuaBindInstanceMethod<&Keeper::GetInstance>(L, "Describe", &Describe);
    LuaBindInstanceMethod<&Holder::GetInstance>(L, "Touch", &Counter::Touch);
  }
  void TearDown() override {
    Keeper::s_pInstance = nullptr;
    Holder::s_pInstance = nullptr;
    TLuaTable::FlushDeferred();
    g_pState = nullptr;
    EngineTest::TearDown();
  }

  bool Holds(const str& sCondition) { return EvalNumber("(" + sCondition + ") and 1 or 0") == 1; }
};

TEST_F(LuaBindInstanceTest, EachCallReachesTheInstanceOfThatMoment) {
  auto pFirst = std::make_unique<Keeper>();
  Keeper::s_pInstance = pFirst.get();
  EXPECT_TRUE(Holds("Add(2) == 2 and Add('3') == 5 and Half() == 2.5 and Count() == 5"));
  EXPECT_TRUE(Holds("select('#', Rename('Bramble')) == 0 and GetName() == 'Bramble'"));
  EXPECT_TRUE(Holds("type(Fill({ total = 9 })) == 'userdata' and Describe().total == 9 and IsEmpty() == false"));

  // The first object goes and a second comes: the same globals reach the second.
  pFirst.reset();
  Keeper::s_pInstance = nullptr;
  Keeper second;
  Keeper::s_pInstance = &second;
  EXPECT_TRUE(Holds("Add(1) == 1 and GetName() == 'keeper'"));

  Holder holder;
  Holder::s_pInstance = &holder;
  ASSERT_NE(static_cast<void*>(static_cast<Counter*>(&holder)), static_cast<void*>(&holder));
  EXPECT_TRUE(Holds("select('#', Touch()) == 0"));
  EXPECT_EQ(holder.m_iCalls, 1);
  EXPECT_EQ(ReadLog().find("WARNING"), str::npos) << ReadLog();
}

TEST_F(LuaBindInstanceTest, WithNoInstanceEveryGlobalStaysDefinedDoesNothingAndGivesItsFailureResult) {
  const char* conditions[] = {
      "Add(2) == 1",  // the game's "failed" int
      "select('#', Rename('x')) == 0",
      "GetName() == ''",
      "IsEmpty() == false",
      "Half() == 0 and Count() == 0",
      // A constructor still answers its handle, never nil; a table result is an empty table.
      "type(Fill({ total = 4 })) == 'userdata' and Fill({}) ~= nil",
      "type(Describe()) == 'table' and next(Describe()) == nil",
      "select('#', Touch()) == 0",
  };
  for (const char* sCondition : conditions) EXPECT_TRUE(Holds(sCondition)) << sCondition;
  str sLog = ReadLog();
  for (const char* sName : {"Add", "Rename", "GetName", "IsEmpty", "Half", "Count", "Fill", "Describe", "Touch"}) {
    str sWarning = lw::Format("The Lua global \"%s\" was called while the object it acts on does not exist", sName);
    EXPECT_NE(sLog.find(sWarning), str::npos) << sName << "\n" << sLog;
  }
  EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
  EXPECT_TRUE(Holds("type(Add) == 'function'"));
}

// A closure detached from its object (the object is going, and a script may have kept a copy of the closure)
// reaches it no more: it warns, does nothing and gives its failure result, in the plain and the adjusted form.
TEST_F(LuaBindInstanceTest, ADetachedMemberClosureWarnsAndGivesItsFailureResult) {
  lua_State* L = Script()->GetState();
  Villager villager;
  Outer outer;
  ASSERT_TRUE(LuaBindMethod(L, "VillagerAdd", &villager, &Tally::Add));
  ASSERT_TRUE(LuaBindMethod(L, "VillagerDescribe", &villager, &Tally::Describe));
  ASSERT_TRUE(LuaBindAdjustedMethod(L, "OuterAdd", reinterpret_cast<Tally*>(&outer), &Tally::Add,
                                    static_cast<int32_t>(offsetof(Outer, m_tally))));
  ASSERT_TRUE(Holds("VillagerAdd(2) == 2 and OuterAdd(3) == 3"));
  for (const char* sName : {"VillagerAdd", "VillagerDescribe", "OuterAdd"}) {
    lua_getglobal(L, sName);
    EXPECT_TRUE(LuaDetachBoundObject(L, -1)) << sName;
    lua_pop(L, 1);
  }
  EXPECT_TRUE(Holds("VillagerAdd(5) == 1 and VillagerDescribe() == '' and OuterAdd(5) == 1"));
  EXPECT_EQ(villager.m_iTotal, 2);
  EXPECT_EQ(outer.m_tally.m_iTotal, 3);
  str sLog = ReadLog();
  for (const char* sName : {"VillagerAdd", "VillagerDescribe", "OuterAdd"}) {
    str sWarning = lw::Format("The Lua global \"%s\" was called while the object it acts on does not exist", sName);
    EXPECT_NE(sLog.find(sWarning), str::npos) << sName << "\n" << sLog;
  }
  lua_pushnumber(L, 1);
  EXPECT_FALSE(LuaDetachBoundObject(L, -1));
  lua_pop(L, 1);
}
