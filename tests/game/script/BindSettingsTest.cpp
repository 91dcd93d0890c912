// The settings' Lua globals (game/script/MGBindSettings.cpp).
#include "sdk/script/TScript.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

// Drives the settings through Lua chunks and compares the answers as text. The first chunk builds
// two tribes and joins the answers into one global string, the middle part checks the registered
// names, and the last calls run after the settings are destroyed, so that step must stay at the
// end.
class BindSettingsTest : public SettingsTest {};

TEST_F(BindSettingsTest, LuaGlobalsReachTheSettings) {
  Settings();
  // Blanks are trimmed and runs of them collapsed, so '  Moss   glen ' becomes tribe 0 as 'Moss
  // glen'. 'Fern' is tribe 1 until ChangeTribeName(1) makes it 'Bramble'. SetLanguage answers
  // false for 'de' and true for 'en'.
  ASSERT_TRUE(Script()->DoLuaString(
      "CreateNewTribe('  Moss   glen ')\n"
      "CreateNewTribe('Fern')\n"
      "SetCurrentTribe(0)\n"
      "ChangeTribeName(1, 'Bramble')\n"
      "gResult = table.concat({ GetNumTribes(), GetCurrentTribe(), GetCurrentTribeName(), GetTribeName(1),\n"
      "  tostring(IsNameInUse('Moss glen')), tostring(GetTutoOn()), tostring(SetLanguage('de')),\n"
      "  tostring(SetLanguage('en')), tostring(IsCurrentSaveFileExist()) }, '|')\n"));
  EXPECT_EQ(Script()->GetGlobalString("gResult"), "2|0|Moss glen|Bramble|true|true|false|true|false");

  const char* const names[] = {"ToggleFullScreen", "ToggleSoundMute", "ToggleTuto", "GetTutoOn", "GetNumTribes",
                               "CreateNewTribe", "SetCurrentTribe", "GetCurrentTribe", "GetCurrentTribeName",
                               "GetTribeName", "ChangeCurrentTribeName", "ChangeTribeName", "DeleteTribe",
                               "IsNameInUse", "IsNameOfOtherTribe", "IsCurrentSaveFileExist", "IsWideScreen", "GetScreenWidth",
                               "GetScreenHeight", "QuitToMainMenu", "ToggleResolution", "SetTimeFactor",
                               "SetLanguage"};
  for (const char* name : names) EXPECT_TRUE(Script()->IsGlobalFunction(name)) << name;

  // Once the settings are gone the globals answer neutrally instead of reaching freed memory.
  MGSettings::DestroyInstance();
  // DeleteTribe and QuitToMainMenu add nothing to gAfter; DoLuaString answering true shows they
  // raise no Lua error.
  ASSERT_TRUE(Script()->DoLuaString("gAfter = tostring(GetNumTribes()) .. tostring(SetLanguage('en')); "
                                    "DeleteTribe(0); QuitToMainMenu()"));
  EXPECT_EQ(Script()->GetGlobalString("gAfter"), "0false");
}

} // namespace
