#include "sdk/script/LuaSandbox.h"

#include "sdk/core/Types.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaRegister.h"

namespace lw {

namespace {

void OpenLib(lua_State* L, const char* sName, lua_CFunction fnOpen) {
  lua_pushcfunction(L, fnOpen);
  lua_pushstring(L, sName);
  lua_call(L, 1, 0);
}

void SetGlobalNil(lua_State* L, const char* sName) {
  lua_pushnil(L);
  lua_setfield(L, LUA_GLOBALSINDEX, sName);
}

// Lua's loadstring(s [, chunkname]), text only.
int SafeLoadString(lua_State* L) {
  size_t len = 0;
  const char* s = luaL_checklstring(L, 1, &len);
  const char* sName = luaL_optstring(L, 2, s);
  str error;
  if (LuaLoadChunk(L, s, len, sName, &error)) return 1;
  lua_pushnil(L);
  lua_pushlstring(L, error.data(), error.size());
  return 2;
}

// Lua's load(reader [, chunkname]), text only: the pieces are gathered first so the whole chunk can be checked.
int SafeLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* sName = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  str text;
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    size_t len = 0;
    const char* p = lua_tolstring(L, -1, &len);
    if (len == 0) {
      lua_pop(L, 1);
      break;
    }
    text.append(p, len);
    lua_pop(L, 1);
  }
  str error;
  if (LuaLoadChunk(L, text.data(), text.size(), sName, &error)) return 1;
  lua_pushnil(L);
  lua_pushlstring(L, error.data(), error.size());
  return 2;
}

int LuaRunScriptGlobal(lua_State* L) {
  size_t len = 0;
  const char* sPath = luaL_checklstring(L, 1, &len);
  lua_pushboolean(L, LuaRunFile(L, str(sPath, len)));
  return 1;
}

int LuaDebugOut(lua_State* L) {
  int n = lua_gettop(L);
  str text;
  for (int i = 1; i <= n; ++i) {
    if (i > 1) text += ' ';
    int type = lua_type(L, i);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) text += LuaStringAt(L, i, "");
    else if (type == LUA_TBOOLEAN) text += lua_toboolean(L, i) ? "true" : "false";
    else text += lua_typename(L, type);
  }
  ReportScriptDebug(text);
  return 0;
}

int OpenAll(lua_State* L) {
  OpenLib(L, "", luaopen_base);
  OpenLib(L, LUA_TABLIBNAME, luaopen_table);
  OpenLib(L, LUA_STRLIBNAME, luaopen_string);
  OpenLib(L, LUA_MATHLIBNAME, luaopen_math);
  OpenLib(L, LUA_OSLIBNAME, luaopen_os);

  SetGlobalNil(L, "dofile");
  SetGlobalNil(L, "loadfile");
  lua_register(L, "loadstring", SafeLoadString);
  lua_register(L, "load", SafeLoad);

  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");
  lua_pop(L, 1);

  // Replace os by a table holding only the clock functions.
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
  lua_newtable(L);
  for (const char* sName : {"time", "clock", "date"}) {
    lua_getfield(L, -2, sName);
    lua_setfield(L, -2, sName);
  }
  lua_setfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
  lua_pop(L, 1);

  const LuaGlobalFunction kGlobals[] = {{"RunScript", LuaRunScriptGlobal}, {"DebugOut", LuaDebugOut}};
  if (!LuaRegisterFunctions(L, kGlobals)) return luaL_error(L, "cannot register RunScript and DebugOut");
  return 0;
}

} // namespace

bool OpenSandboxLibs(lua_State* L) {
  if (!L) return false;
  RegisterMainState(L);
  int status = lua_cpcall(L, OpenAll, nullptr);
  if (status != 0) {
    ReportScriptError("cannot open the Lua libraries: " + LuaStringAt(L, -1, "out of memory"));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

} // namespace lw
