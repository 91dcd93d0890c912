// The globals a window binds while it is open, and which of them it takes away when it goes.
#include <gtest/gtest.h>

#include <memory>

#include "game/ui/MGWindowGlobals.h"
#include "sdk/script/LuaStackGuard.h"
#include "support/EngineFixture.h"

namespace {

struct Target {
  void Hit() { ++m_iHits; }
  int Answer() { return ++m_iHits > 0 ? 0 : 1; }
  int m_iHits = 0;
};

class WindowGlobalsTest : public EngineTest {
protected:
  lua_State* L() { return Script()->GetState(); }

  // The binding record that the global's closure holds (its first upvalue).
  const void* RecordOf(const char* sName) {
    lw::LuaStackGuard guard(L());
    lua_getfield(L(), LUA_GLOBALSINDEX, sName);
    if (!lua_iscfunction(L(), -1) || !lua_getupvalue(L(), -1, 1)) return nullptr;
    return lua_touserdata(L(), -1);
  }
};

TEST_F(WindowGlobalsTest, AWindowClearsItsOwnGlobalsAndNoOneElses) {
  Target first, second;
  auto pFirst = std::make_unique<MGWindowGlobals>();
  ASSERT_TRUE(pFirst->BindMethod("FadeOut", &first, &Target::Hit));
  ASSERT_TRUE(pFirst->BindMethod("Accept", &first, &Target::Hit));
  ASSERT_TRUE(pFirst->BindMethod("Accept", &first, &Target::Hit));  // again: still one name to clear
  EXPECT_EQ(pFirst->GetCount(), 2);

  MGWindowGlobals secondGlobals;
  ASSERT_TRUE(secondGlobals.BindMethod("FadeOut", &second, &Target::Hit));
  // A script that set a name itself keeps it too.
  Script()->DoLuaString("Accept = function() gAccepted = 1 end");
  pFirst.reset();
  ASSERT_TRUE(Script()->DoLuaString("FadeOut() Accept()"));
  EXPECT_EQ(second.m_iHits, 1);
  EXPECT_EQ(first.m_iHits, 0);
  EXPECT_EQ(EvalNumber("gAccepted"), 1);

  secondGlobals.Clear();
  EXPECT_EQ(EvalNumber("FadeOut == nil and 1 or 0"), 1);
  EXPECT_EQ(secondGlobals.GetCount(), 0);
}

// A script that took the name away and guards its globals with a raising __index (the strict-globals idiom) is a
// script error at worst when the window goes: the window never reads the name outside a protected call.
TEST_F(WindowGlobalsTest, AStrictGlobalTableNeverEndsTheProgramWhenTheWindowGoes) {
  Target target;
  auto pGlobals = std::make_unique<MGWindowGlobals>();
  ASSERT_TRUE(pGlobals->BindMethod("FadeOut", &target, &Target::Hit));
  ASSERT_TRUE(Script()->DoLuaString(
      "FadeOut = nil setmetatable(_G, { __index = function(_, k) error('undeclared ' .. k) end })"));
  pGlobals.reset();
  ASSERT_TRUE(Script()->DoLuaString("setmetatable(_G, nil) gLeft = FadeOut == nil and 1 or 0"));
  EXPECT_EQ(EvalNumber("gLeft"), 1);
  EXPECT_EQ(target.m_iHits, 0);
}

// The window holds the closures it made until it goes, so the collector can never give the memory of one to a newer
// binding (and a closing window never mistakes the newer one for its own).
TEST_F(WindowGlobalsTest, ANewerBindingStaysAndTheOldClosureLivesAsLongAsItsWindow) {
  Target first, second;
  MGWindowGlobals firstGlobals, secondGlobals;
  ASSERT_TRUE(firstGlobals.BindMethod("FadeOut", &first, &Target::Hit));
  const void* pFirstRecord = RecordOf("FadeOut");
  ASSERT_NE(pFirstRecord, nullptr);
  // Another window takes the name over, then binds it again now and then, with collections in between.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(secondGlobals.BindMethod("FadeOut", &second, &Target::Hit));
    lua_gc(L(), LUA_GCCOLLECT, 0);
    ASSERT_TRUE(secondGlobals.BindMethod("FadeOut", &second, &Target::Hit));
    ASSERT_NE(RecordOf("FadeOut"), pFirstRecord) << "the first window's closure was collected while it lives";
  }

  firstGlobals.Clear();
  ASSERT_TRUE(Script()->IsGlobalFunction("FadeOut"));
  ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
  EXPECT_EQ(second.m_iHits, 1);
  EXPECT_EQ(first.m_iHits, 0);
}

// A script may keep a copy of a window's global: once the window goes, the copy warns and gives its failure result
// instead of calling the deleted window. So does every earlier binding of a name the window bound again.
TEST_F(WindowGlobalsTest, ACopyOfAGlobalKeptByAScriptNoLongerReachesTheWindow) {
  Target target;
  auto pGlobals = std::make_unique<MGWindowGlobals>();
  ASSERT_TRUE(pGlobals->BindMethod("DisableInput", &target, &Target::Hit));
  ASSERT_TRUE(pGlobals->BindMethod("ErrorCatched", &target, &Target::Answer));
  ASSERT_TRUE(Script()->DoLuaString("Kept, KeptAnswer = DisableInput, ErrorCatched; Kept()"));
  ASSERT_TRUE(pGlobals->BindMethod("DisableInput", &target, &Target::Hit));
  ASSERT_TRUE(Script()->DoLuaString("DisableInput(); Answered = KeptAnswer()"));
  EXPECT_EQ(target.m_iHits, 3);
  EXPECT_EQ(EvalNumber("Answered"), 0);

  pGlobals.reset();
  ASSERT_TRUE(Script()->DoLuaString("Kept(); Answered = KeptAnswer()"));
  EXPECT_EQ(target.m_iHits, 3) << "a kept copy called the window after it went";
  EXPECT_EQ(EvalNumber("Answered"), 1);
  EXPECT_EQ(EvalNumber("(DisableInput == nil and ErrorCatched == nil) and 1 or 0"), 1);
  str log = ReadLog();
  EXPECT_NE(log.find("\"DisableInput\" was called while the object it acts on does not exist"), str::npos) << log;
  EXPECT_NE(log.find("\"ErrorCatched\" was called while the object it acts on does not exist"), str::npos) << log;
}

} // namespace
