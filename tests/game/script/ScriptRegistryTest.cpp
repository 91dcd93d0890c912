// The registry of the game's Lua globals and the binding tables it registers.
#include <gtest/gtest.h>

#include "engine/core/HX2DError.h"
#include "game/script/MGLuaGlobals.h"
#include "game/script/MGScriptRegistry.h"
#include "support/EngineFixture.h"

namespace {

// An object whose members a table binds.
struct Lantern {
  void Light(int iFlames) { m_iFlames += iFlames; }
  int GetFlames() const { return m_iFlames; }
  int m_iFlames = 0;
};

int Double(int i) { return 2 * i; }

const MGLuaGlobal<Lantern> kLanternGlobals[] = {
    {"LightLantern", MGLuaMethod<&Lantern::Light>},
    {"GetLanternFlames", MGLuaAdjustedMethod<&Lantern::GetFlames>},
    {"Double", MGLuaFunction<&Double>},
};

ErrorCodeID LeavesAValue(lua_State* L) {
  lua_pushinteger(L, 7);
  return 0;
}
ErrorCodeID TakesAValue(lua_State* L) {
  lua_pop(L, 1);
  return 0;
}
ErrorCodeID FailsReported(lua_State*) { return HX2DReport(ERROR_KEY_PRESENT, "inner check", __LINE__, __FILE__); }

class ScriptRegistryTest : public EngineTest {
 protected:
  lua_State* L() { return Script()->GetState(); }
};

} // namespace

TEST_F(ScriptRegistryTest, RegistersEveryBindingFileAndLeavesTheStackAsItWas) {
  // A data script that took one of the names first loses it: the binding is what the game relies on.
  ASSERT_TRUE(Script()->DoLuaString("Start = 'a data value'"));
  lua_pushstring(L(), "below");
  ASSERT_EQ(MGRegisterLuaGlobals(L()), 0);
  EXPECT_EQ(lua_gettop(L()), 1);
  EXPECT_STREQ(lua_tostring(L(), -1), "below");
  lua_pop(L(), 1);
  for (const char* name : {"SetLanguage", "Start", "CursorAnimation", "SetGameFinishedCinematic"}) {
    EXPECT_TRUE(Script()->IsGlobalFunction(name)) << name;
  }
  EXPECT_EQ(ReadLog(), "");

  // Twice is harmless: the same globals again.
  ASSERT_EQ(MGRegisterLuaGlobals(L()), 0);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(ScriptRegistryTest, ABindingFileThatChangesTheStackOrFailsIsReportedByName) {
  lua_pushstring(L(), "below");
  EXPECT_EQ(MGRunRegisterFunction(L(), "leaky", LeavesAValue), 1);
  EXPECT_EQ(lua_gettop(L()), 1) << "the stack is put back";
  EXPECT_NE(ReadLog().find("the Lua stack changed while registering the leaky globals (1 values before, 2 after)"),
            str::npos)
      << ReadLog();

  EXPECT_EQ(MGRunRegisterFunction(L(), "greedy", TakesAValue), 1);
  EXPECT_EQ(lua_gettop(L()), 1);
  EXPECT_NE(ReadLog().find("the Lua stack changed while registering the greedy globals (1 values before, 0 after)"),
            str::npos)
      << ReadLog();
  lua_settop(L(), 0);

  size_t iBefore = ReadLog().size();
  EXPECT_EQ(MGRunRegisterFunction(L(), "faulty", FailsReported), 1);
  str sNew = ReadLog().substr(iBefore);
  EXPECT_NE(sNew.find("inner check"), str::npos) << sNew;
  EXPECT_NE(sNew.find("ERROR ( Stack ): \"registering the faulty globals\""), str::npos) << sNew;

  EXPECT_EQ(MGRunRegisterFunction(L(), "fine", [](lua_State*) -> ErrorCodeID { return 0; }), 0);
  EXPECT_EQ(MGRunRegisterFunction(nullptr, "no state", LeavesAValue), 1);
}

TEST_F(ScriptRegistryTest, ATableBindsItsMembersToTheObjectGiven) {
  Lantern lantern;
  ASSERT_EQ(MGRegisterGlobals(L(), kLanternGlobals, &lantern), 0);
  ASSERT_TRUE(Script()->DoLuaString("LightLantern(2) LightLantern('3') gFlames = GetLanternFlames() + Double(10)"));
  EXPECT_EQ(lantern.m_iFlames, 5);
  EXPECT_EQ(Script()->GetGlobalNumber("gFlames"), 25);

  // Without an object the members cannot be bound: the first one is reported and nothing after it is set.
  ASSERT_TRUE(Script()->DoLuaString("LightLantern = nil GetLanternFlames = nil Double = nil"));
  EXPECT_EQ(MGRegisterGlobals<Lantern>(L(), kLanternGlobals, nullptr), 1);
  EXPECT_NE(ReadLog().find("registering the Lua global \"LightLantern\""), str::npos) << ReadLog();
  EXPECT_FALSE(Script()->IsGlobalFunction("Double"));
}

TEST_F(ScriptRegistryTest, AGlobalTheScriptRefusesIsReportedByName) {
  // Globals locked by a script: new names cannot be set.
  ASSERT_TRUE(Script()->DoLuaString(
      "setmetatable(_G, { __newindex = function(t, k) error('locked: ' .. k) end })"));
  Lantern lantern;
  EXPECT_EQ(MGRegisterGlobals(L(), kLanternGlobals, &lantern), 1);
  EXPECT_NE(ReadLog().find("registering the Lua global \"LightLantern\""), str::npos) << ReadLog();
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_FALSE(Script()->IsGlobalFunction("GetLanternFlames"));
}
