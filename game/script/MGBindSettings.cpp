// The settings' Lua globals, used by the menus, the options window and the profile windows.
//
// Each global looks the settings object up when it is called instead of keeping a pointer to it, so a script that
// runs after the settings are gone gets the neutral answer (false, 0, -1, "") rather than touching freed memory.
#include "game/script/MGBindSettings.h"

#include "game/core/MGSettings.h"
#include "game/script/MGLuaGlobals.h"

namespace {

// Null once the settings are gone, so callers test the result before using it and use it only
// within the one call.
MGSettings* Settings() { return MGSettings::GetInstance(); }

// The commands: no result; nothing happens once the settings are gone.
template <void (MGSettings::*Fn)()>
void Command() {
  // Fn is fixed at compile time, so each settings method gets a plain function of its own, which
  // the table below can name as a template argument.
  if (MGSettings* p = Settings()) (p->*Fn)();
}
// The number goes on exactly as the script gave it; no range is checked here.
template <void (MGSettings::*Fn)(int)>
void CommandInt(int i) {
  if (MGSettings* p = Settings()) (p->*Fn)(i);
}
// Fn must match this signature exactly: a method taking const str& or returning a value does not
// fit and needs a wrapper of its own.
template <void (MGSettings::*Fn)(str)>
void CommandStr(str s) {
  if (MGSettings* p = Settings()) (p->*Fn)(s);
}

// False can mean either that the settings are gone or that the method itself answered false; the
// script cannot tell which.
bool ToggleFullScreen(bool b) {
  MGSettings* p = Settings();
  return p && p->ToggleFullScreen(b);
}
bool GetTutoOn() {
  MGSettings* p = Settings();
  return p && p->GetTutoOn();
}
int GetNumTribes() {
  MGSettings* p = Settings();
  return p ? p->GetNumTribes() : 0;
}
// With the settings gone, the count above is 0 and the current tribe is -1, so a loop over the
// count runs no turns.
int GetCurrentTribe() {
  MGSettings* p = Settings();
  return p ? p->GetCurrentTribe() : -1;
}
// Returned by value, so the script side holds no reference into the settings object.
str GetCurrentTribeName() {
  MGSettings* p = Settings();
  return p ? p->GetCurrentTribeName() : str();
}
str GetTribeName(int i) {
  MGSettings* p = Settings();
  return p ? p->GetTribeName(i) : str();
}
// Written out because the Command templates take at most one argument.
void ChangeTribeName(int i, str sName) {
  if (MGSettings* p = Settings()) p->ChangeTribeName(i, sName);
}
bool IsNameInUse(str sName) {
  MGSettings* p = Settings();
  return p && p->IsNameInUse(sName);
}
bool IsNameOfOtherTribe(str sName) {
  MGSettings* p = Settings();
  return p && p->IsNameOfOtherTribe(sName);
}
bool IsCurrentSaveFileExist() {
  MGSettings* p = Settings();
  return p && p->IsCurrentSaveFileExist();
}
// This and the two screen size functions call static methods, so they need no settings object and
// have no neutral answer of their own.
bool IsWideScreen() { return MGSettings::IsWideScreen(); }
int GetScreenWidth() { return MGSettings::GetScreenWidth(); }
int GetScreenHeight() { return MGSettings::GetScreenHeight(); }
void ToggleResolution(int iResolution, bool bSave) {
  if (MGSettings* p = Settings()) p->ToggleResolution(iResolution, bSave);
}
bool SetLanguage(str sLanguage) {
  MGSettings* p = Settings();
  return p && p->SetLanguage(sLanguage);
}

// Scripts call these by the quoted names, so renaming one breaks its callers. For example,
// SetTimeFactor(3) runs CommandInt with 3, which calls the method on the current settings or does
// nothing.
const MGLuaGlobal<> kGlobals[] = {
    {"ToggleFullScreen", MGLuaFunction<&ToggleFullScreen>},
    {"ToggleSoundMute", MGLuaFunction<&Command<&MGSettings::ToggleSoundMute>>},
    {"ToggleTuto", MGLuaFunction<&Command<&MGSettings::ToggleTuto>>},
    {"GetTutoOn", MGLuaFunction<&GetTutoOn>},
    {"GetNumTribes", MGLuaFunction<&GetNumTribes>},
    {"CreateNewTribe", MGLuaFunction<&CommandStr<&MGSettings::CreateNewTribe>>},
    {"SetCurrentTribe", MGLuaFunction<&CommandInt<&MGSettings::SetCurrentTribe>>},
    {"GetCurrentTribe", MGLuaFunction<&GetCurrentTribe>},
    {"GetCurrentTribeName", MGLuaFunction<&GetCurrentTribeName>},
    {"GetTribeName", MGLuaFunction<&GetTribeName>},
    {"ChangeCurrentTribeName", MGLuaFunction<&CommandStr<&MGSettings::ChangeCurrentTribeName>>},
    {"ChangeTribeName", MGLuaFunction<&ChangeTribeName>},
    {"DeleteTribe", MGLuaFunction<&CommandInt<&MGSettings::DeleteTribe>>},
    {"IsNameInUse", MGLuaFunction<&IsNameInUse>},
    {"IsNameOfOtherTribe", MGLuaFunction<&IsNameOfOtherTribe>},
    {"IsCurrentSaveFileExist", MGLuaFunction<&IsCurrentSaveFileExist>},
    {"IsWideScreen", MGLuaFunction<&IsWideScreen>},
    {"GetScreenWidth", MGLuaFunction<&GetScreenWidth>},
    {"GetScreenHeight", MGLuaFunction<&GetScreenHeight>},
    {"QuitToMainMenu", MGLuaFunction<&Command<&MGSettings::QuitToMainMenu>>},
    {"ToggleResolution", MGLuaFunction<&ToggleResolution>},
    {"SetTimeFactor", MGLuaFunction<&CommandInt<&MGSettings::SetTimeFactor>>},
    {"SetLanguage", MGLuaFunction<&SetLanguage>},
};

} // namespace

// The table holds functions and no settings pointer, so it stays usable when the settings object
// is replaced.
ErrorCodeID MGRegisterSettingsGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
