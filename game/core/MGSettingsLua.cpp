// The settings' Lua globals, used by the menus, the options window and the profile windows.
//
// Each global looks the settings object up when it is called instead of keeping a pointer to it, so a script that
// runs after the settings are gone gets the neutral answer (false, 0, -1, "") rather than touching freed memory.
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGSettings.h"

namespace {

// The wrappers that need the object call this afresh and test the result before using it, so none
// may store the pointer between calls.
MGSettings* Settings() { return MGSettings::GetInstance(); }

// The commands: no result; nothing happens once the settings are gone.
template <void (MGSettings::*Fn)()>
void Command() {
  // The method is a template argument, so each one yields a plain function with its own address to
  // bind, and no object has to be captured.
  if (MGSettings* p = Settings()) (p->*Fn)();
}
template <void (MGSettings::*Fn)(int)>
void CommandInt(int i) {
  // The index comes from a script unchecked, so the methods deal with a bad one themselves:
  // SetCurrentTribe ignores one past the end, DeleteTribe ignores one outside the profiles, and
  // SetTimeFactor stores it for GetTimeFactor to replace by the default.
  if (MGSettings* p = Settings()) (p->*Fn)(i);
}
template <void (MGSettings::*Fn)(str)>
void CommandStr(str s) {
  if (MGSettings* p = Settings()) (p->*Fn)(s);
}

bool ToggleFullScreen(bool b) {
  MGSettings* p = Settings();
  // False can mean that the settings are gone as well as that the method itself answered false; a
  // script cannot tell the two apart.
  return p && p->ToggleFullScreen(b);
}
bool GetTutoOn() {
  MGSettings* p = Settings();
  return p && p->GetTutoOn();
}
int GetNumTribes() {
  MGSettings* p = Settings();
  // The neutral 0, like the -1 of GetCurrentTribe, is what a store without profiles gives, so menu
  // scripts need no extra case.
  return p ? p->GetNumTribes() : 0;
}
int GetCurrentTribe() {
  MGSettings* p = Settings();
  return p ? p->GetCurrentTribe() : -1;
}
str GetCurrentTribeName() {
  MGSettings* p = Settings();
  return p ? p->GetCurrentTribeName() : str();
}
str GetTribeName(int i) {
  MGSettings* p = Settings();
  return p ? p->GetTribeName(i) : str();
}
void ChangeTribeName(int i, str sName) {
  if (MGSettings* p = Settings()) p->ChangeTribeName(i, sName);
}
bool IsNameInUse(str sName) {
  MGSettings* p = Settings();
  return p && p->IsNameInUse(sName);
}
bool IsCurrentSaveFileExist() {
  MGSettings* p = Settings();
  return p && p->IsCurrentSaveFileExist();
}
// These three read static members and need no settings object, so they keep answering after it is
// gone.
bool IsWideScreen() { return MGSettings::IsWideScreen(); }
int GetScreenWidth() { return MGSettings::GetScreenWidth(); }
int GetScreenHeight() { return MGSettings::GetScreenHeight(); }
void ToggleResolution(int iResolution, bool bSave) {
  if (MGSettings* p = Settings()) p->ToggleResolution(iResolution, bSave);
}
bool SetLanguage(str sLanguage) {
  MGSettings* p = Settings();
  // When a language is refused, the previous one stays in use.
  return p && p->SetLanguage(sLanguage);
}

void BindSettingsGlobals(lua_State* L) {
  // The quoted names are what the scripts call, so renaming one breaks them. Methods with a result
  // or two parameters use the named functions above, the rest the templates.
  LuaBindFunction(L, "ToggleFullScreen", &ToggleFullScreen);
  LuaBindFunction(L, "ToggleSoundMute", &Command<&MGSettings::ToggleSoundMute>);
  LuaBindFunction(L, "ToggleTuto", &Command<&MGSettings::ToggleTuto>);
  LuaBindFunction(L, "GetTutoOn", &GetTutoOn);
  LuaBindFunction(L, "GetNumTribes", &GetNumTribes);
  LuaBindFunction(L, "CreateNewTribe", &CommandStr<&MGSettings::CreateNewTribe>);
  LuaBindFunction(L, "SetCurrentTribe", &CommandInt<&MGSettings::SetCurrentTribe>);
  LuaBindFunction(L, "GetCurrentTribe", &GetCurrentTribe);
  LuaBindFunction(L, "GetCurrentTribeName", &GetCurrentTribeName);
  LuaBindFunction(L, "GetTribeName", &GetTribeName);
  LuaBindFunction(L, "ChangeCurrentTribeName", &CommandStr<&MGSettings::ChangeCurrentTribeName>);
  LuaBindFunction(L, "ChangeTribeName", &ChangeTribeName);
  LuaBindFunction(L, "DeleteTribe", &CommandInt<&MGSettings::DeleteTribe>);
  LuaBindFunction(L, "IsNameInUse", &IsNameInUse);
  LuaBindFunction(L, "IsCurrentSaveFileExist", &IsCurrentSaveFileExist);
  LuaBindFunction(L, "IsWideScreen", &IsWideScreen);
  LuaBindFunction(L, "GetScreenWidth", &GetScreenWidth);
  LuaBindFunction(L, "GetScreenHeight", &GetScreenHeight);
  LuaBindFunction(L, "QuitToMainMenu", &Command<&MGSettings::QuitToMainMenu>);
  LuaBindFunction(L, "ToggleResolution", &ToggleResolution);
  LuaBindFunction(L, "SetTimeFactor", &CommandInt<&MGSettings::SetTimeFactor>);
  LuaBindFunction(L, "SetLanguage", &SetLanguage);
}

} // namespace

void MGSettings::BindLuaGlobals(lua_State* L) {
  // Without a Lua state nothing is bound.
  if (L) BindSettingsGlobals(L);
}
