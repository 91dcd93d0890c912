// The one helper every platform table of Lua globals is registered with.
#include "sdk/script/LuaRegister.h"
#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

int g_iCounter = 0;

// Adds its argument to the counter the closure's upvalue points at (the global one without an upvalue).
int Add(lua_State* L) {
  int* pCounter = static_cast<int*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (!pCounter) pCounter = &g_iCounter;
  *pCounter += static_cast<int>(lua_tonumber(L, 1));
  lua_pushnumber(L, *pCounter);
  return 1;
}

const lw::LuaGlobalFunction kGlobals[] = {{"AddOne", Add}, {"AddTwo", Add}};

class LuaRegisterTest : public ScriptTest {};

} // namespace

TEST_F(LuaRegisterTest, EachGlobalIsAClosureOverTheObjectGivenAndTheStackStaysAsItWas) {
  int iCounter = 0;
  lua_pushstring(L, "below");
  ASSERT_TRUE(lw::LuaRegisterFunctions(L, kGlobals, &iCounter));
  EXPECT_EQ(lua_gettop(L), 1);
  lua_pop(L, 1);
  Run("gResult = AddOne(1) + AddTwo(2)");  // 1, then 3
  EXPECT_EQ(iCounter, 3);
  EXPECT_EQ(m_pScript->GetGlobalNumber("gResult"), 4);

  // Without an object the closures have no upvalue; registering again replaces the earlier ones.
  g_iCounter = 10;
  ASSERT_TRUE(lw::LuaRegisterFunctions(L, kGlobals));
  Run("AddOne(5)");
  EXPECT_EQ(g_iCounter, 15);
  EXPECT_EQ(iCounter, 3);
  EXPECT_TRUE(m_vErrors.empty()) << LastError();
}

TEST_F(LuaRegisterTest, AGlobalThatCannotBeSetIsReportedByNameAndStopsTheTable) {
  Run("rawset(_G, 'AddOne', 0) "
      "setmetatable(_G, { __newindex = function(t, k) error('locked: ' .. k) end })");
  EXPECT_FALSE(lw::LuaRegisterFunctions(L, kGlobals));
  EXPECT_EQ(lua_gettop(L), 0);
  // The first name already existed, so it was set; the second one was refused.
  EXPECT_TRUE(m_pScript->IsGlobalFunction("AddOne"));
  EXPECT_FALSE(m_pScript->IsGlobalFunction("AddTwo"));
  EXPECT_NE(LastError().find("cannot register the Lua global \"AddTwo\""), str::npos) << LastError();

  EXPECT_FALSE(lw::LuaRegisterFunctions(nullptr, kGlobals));
}
