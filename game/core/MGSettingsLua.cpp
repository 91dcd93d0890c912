// The settings' Lua globals, used by the menus, the options window and the profile windows.
//
// Each global looks the settings object up when it is called instead of keeping a pointer to it, so a script that
// runs after the settings are gone gets the neutral answer (false, 0, "") rather than touching freed memory.
#include <lua5.1/lua.hpp>

#include "game/core/MGSettings.h"
#include "sdk/script/LuaCall.h"

namespace {

MGSettings* Settings() { return MGSettings::GetInstance(); }

int IntArg(lua_State* L, int i) { return lw::ClampToInt(lw::LuaNumberAt(L, i, 0)); }
str StrArg(lua_State* L, int i) { return lw::LuaStringAt(L, i, ""); }
bool BoolArg(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }

int PushBool(lua_State* L, bool b) {
  lua_pushboolean(L, b ? 1 : 0);
  return 1;
}
int PushInt(lua_State* L, int i) {
  lua_pushnumber(L, static_cast<lua_Number>(i));
  return 1;
}
int PushStr(lua_State* L, const str& s) {
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

// The commands: no result; nothing happens once the settings are gone.
template <void (MGSettings::*Fn)()>
int Command(lua_State*) {
  if (MGSettings* p = Settings()) (p->*Fn)();
  return 0;
}
template <void (MGSettings::*Fn)(int)>
int CommandInt(lua_State* L) {
  if (MGSettings* p = Settings()) (p->*Fn)(IntArg(L, 1));
  return 0;
}
template <void (MGSettings::*Fn)(str)>
int CommandStr(lua_State* L) {
  if (MGSettings* p = Settings()) (p->*Fn)(StrArg(L, 1));
  return 0;
}

int ToggleFullScreen(lua_State* L) {
  MGSettings* p = Settings();
  return PushBool(L, p && p->ToggleFullScreen(BoolArg(L, 1)));
}
int GetTutoOn(lua_State* L) {
  MGSettings* p = Settings();
  return PushBool(L, p && p->GetTutoOn());
}
int GetNumTribes(lua_State* L) {
  MGSettings* p = Settings();
  return PushInt(L, p ? p->GetNumTribes() : 0);
}
int GetCurrentTribe(lua_State* L) {
  MGSettings* p = Settings();
  return PushInt(L, p ? p->GetCurrentTribe() : -1);
}
int GetCurrentTribeName(lua_State* L) {
  MGSettings* p = Settings();
  return PushStr(L, p ? p->GetCurrentTribeName() : str());
}
int GetTribeName(lua_State* L) {
  MGSettings* p = Settings();
  return PushStr(L, p ? p->GetTribeName(IntArg(L, 1)) : str());
}
int ChangeTribeName(lua_State* L) {
  if (MGSettings* p = Settings()) p->ChangeTribeName(IntArg(L, 1), StrArg(L, 2));
  return 0;
}
int IsNameInUse(lua_State* L) {
  MGSettings* p = Settings();
  return PushBool(L, p && p->IsNameInUse(StrArg(L, 1)));
}
int IsCurrentSaveFileExist(lua_State* L) {
  MGSettings* p = Settings();
  return PushBool(L, p && p->IsCurrentSaveFileExist());
}
int IsWideScreen(lua_State* L) { return PushBool(L, MGSettings::IsWideScreen()); }
int GetScreenWidth(lua_State* L) { return PushInt(L, MGSettings::GetScreenWidth()); }
int GetScreenHeight(lua_State* L) { return PushInt(L, MGSettings::GetScreenHeight()); }
int ToggleResolution(lua_State* L) {
  if (MGSettings* p = Settings()) p->ToggleResolution(IntArg(L, 1), BoolArg(L, 2));
  return 0;
}
int SetLanguage(lua_State* L) {
  MGSettings* p = Settings();
  return PushBool(L, p && p->SetLanguage(StrArg(L, 1)));
}

struct Global {
  const char* m_pName;
  lua_CFunction m_fn;
};

const Global kGlobals[] = {
    {"ToggleFullScreen", ToggleFullScreen},
    {"ToggleSoundMute", Command<&MGSettings::ToggleSoundMute>},
    {"ToggleTuto", Command<&MGSettings::ToggleTuto>},
    {"GetTutoOn", GetTutoOn},
    {"GetNumTribes", GetNumTribes},
    {"CreateNewTribe", CommandStr<&MGSettings::CreateNewTribe>},
    {"SetCurrentTribe", CommandInt<&MGSettings::SetCurrentTribe>},
    {"GetCurrentTribe", GetCurrentTribe},
    {"GetCurrentTribeName", GetCurrentTribeName},
    {"GetTribeName", GetTribeName},
    {"ChangeCurrentTribeName", CommandStr<&MGSettings::ChangeCurrentTribeName>},
    {"ChangeTribeName", ChangeTribeName},
    {"DeleteTribe", CommandInt<&MGSettings::DeleteTribe>},
    {"IsNameInUse", IsNameInUse},
    {"IsCurrentSaveFileExist", IsCurrentSaveFileExist},
    {"IsWideScreen", IsWideScreen},
    {"GetScreenWidth", GetScreenWidth},
    {"GetScreenHeight", GetScreenHeight},
    {"QuitToMainMenu", Command<&MGSettings::QuitToMainMenu>},
    {"ToggleResolution", ToggleResolution},
    {"SetTimeFactor", CommandInt<&MGSettings::SetTimeFactor>},
    {"SetLanguage", SetLanguage},
};

} // namespace

void MGSettings::BindLuaGlobals(lua_State* L) {
  if (!L) return;
  for (const Global& g : kGlobals) {
    lua_pushstring(L, g.m_pName);
    lua_pushcclosure(L, g.m_fn, 0);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
}
