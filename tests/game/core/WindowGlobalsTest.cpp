// The globals a window binds while it is open, and which of them it takes away when it goes.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/MGWindowGlobals.h"
#include "sdk/script/LuaStackGuard.h"
#include "support/EngineFixture.h"

namespace {

struct Target {
  void Hit() { ++m_iHits; }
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

TEST_F(WindowGlobalsTest, ANewerBindingStaysEvenWhereTheCollectorReusedTheOldOnesMemory) {
  Target first, second;
  MGWindowGlobals firstGlobals, secondGlobals;
  ASSERT_TRUE(firstGlobals.BindMethod("FadeOut", &first, &Target::Hit));
  const void* pFirstRecord = RecordOf("FadeOut");
  ASSERT_NE(pFirstRecord, nullptr);
  // Another window takes the name over, then binds it again now and then; once the first window's
  // closure is collected its memory goes to one of the later bindings.
  bool bReused = false;
  for (int i = 0; i < 200 && !bReused; ++i) {
    ASSERT_TRUE(secondGlobals.BindMethod("FadeOut", &second, &Target::Hit));
    lua_gc(L(), LUA_GCCOLLECT, 0);
    ASSERT_TRUE(secondGlobals.BindMethod("FadeOut", &second, &Target::Hit));
    bReused = RecordOf("FadeOut") == pFirstRecord;
  }
  if (!bReused) GTEST_SKIP() << "this allocator never gave the first record's memory out again";

  firstGlobals.Clear();
  ASSERT_TRUE(Script()->IsGlobalFunction("FadeOut"));
  ASSERT_TRUE(Script()->DoLuaString("FadeOut()"));
  EXPECT_EQ(second.m_iHits, 1);
  EXPECT_EQ(first.m_iHits, 0);
}

} // namespace
