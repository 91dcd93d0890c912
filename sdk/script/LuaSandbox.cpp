#include "sdk/script/LuaSandbox.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <lua5.1/lauxlib.h>

#include "sdk/core/Types.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaRegister.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaPattern.h"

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

// A whole number argument as a double, so that huge values and their differences stay exact enough to compare
// (luaL_checkint would overflow on them).
double IntegerArg(lua_State* L, int iArg, double def) {
  if (lua_isnoneornil(L, iArg)) return def;
  double d = std::floor(static_cast<double>(luaL_checknumber(L, iArg)));
  return std::isnan(d) ? 0 : d;
}

// Lua's unpack(t [, i [, j]]), with the count worked out without overflow and checked against what the stack holds.
int SafeUnpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  double first = IntegerArg(L, 2, 1);
  double last = lua_isnoneornil(L, 3) ? static_cast<double>(lua_objlen(L, 1)) : IntegerArg(L, 3, 0);
  if (first > last) return 0;
  double count = last - first + 1;
  if (first < INT_MIN || last > INT_MAX || count >= INT_MAX || !lua_checkstack(L, static_cast<int>(count)))
    return luaL_error(L, "too many results to unpack");
  int n = static_cast<int>(count);
  int i = static_cast<int>(first);
  for (int k = 0; k < n; ++k) lua_rawgeti(L, 1, i + k);
  return n;
}

// Lua's setfenv(f, t), except on level 0: the running thread's globals are the table the program itself reads
// and writes, so scripts may change the environment of their functions but not replace the global table.
int SafeSetfenv(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) return luaL_error(L, "scripts cannot replace the global table");
  if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
  } else {
    double level = std::floor(static_cast<double>(luaL_checknumber(L, 1)));
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    lua_Debug ar;
    if (level > INT_MAX || lua_getstack(L, static_cast<int>(level), &ar) == 0) return luaL_argerror(L, 1, "invalid level");
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1))
      return luaL_error(L, "no function environment for tail call at level %d", static_cast<int>(level));
  }
  lua_pushvalue(L, 2);
  if (lua_iscfunction(L, -2) || lua_setfenv(L, -2) == 0)
    return luaL_error(L, "'setfenv' cannot change environment of given object");
  return 1;
}

// Lua's collectgarbage (its first upvalue), without the options that would stop or slow the collector for every
// script sharing the state.
int SafeCollectGarbage(lua_State* L) {
  const char* sOption = luaL_optstring(L, 1, "collect");
  for (const char* sRefused : {"stop", "setpause", "setstepmul"}) {
    if (std::strcmp(sOption, sRefused) == 0) return luaL_error(L, "collectgarbage(\"%s\") is not allowed", sOption);
  }
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, LUA_MULTRET);
  return lua_gettop(L);
}

// Lua's string.rep (its first upvalue), refusing at once what could only end in "not enough memory" after a long
// loop, and answering an empty string without looping at all.
int SafeStringRep(lua_State* L) {
  size_t len = 0;
  luaL_checklstring(L, 1, &len);
  double count = IntegerArg(L, 2, 0);
  if (len == 0 || count <= 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  const LuaLimits* pLimits = LuaLimits::Of(L);
  double max = pLimits ? static_cast<double>(pLimits->GetRunningMemoryMax()) : static_cast<double>(INT_MAX);
  if (count * static_cast<double>(len) > max || count > INT_MAX) return luaL_error(L, "resulting string too large");
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

// Lua's table.insert (its first upvalue). Lua 5.1 moves every element between the position and the end one by one,
// so a far negative position loops for billions of steps; positions below 0 are refused.
int SafeTableInsert(lua_State* L) {
  if (lua_gettop(L) == 3 && IntegerArg(L, 2, 0) < 0) return luaL_error(L, "wrong position for 'insert'");
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, n, 0);
  return 0;
}

// Lua's xpcall(f, handler), with the handler called once the error has unwound instead of at the point of the
// error. Lua runs a handler with hooks off when the error came from a hook, so the handler of an error raised by
// the instruction budget (see LuaLimits) could loop forever; it is not called at all then. Without the debug
// library a handler cannot look at the stack, so nothing else changes for scripts.
int SafeXpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1); // handler f
  int status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status == 0) {
    lua_pushboolean(L, 1);
    lua_replace(L, 1);
    return lua_gettop(L);
  }
  const LuaLimits* pLimits = LuaLimits::Of(L);
  if (pLimits && pLimits->IsBudgetSpent()) return lua_error(L);
  if (status == LUA_ERRRUN) { // as in Lua, a memory error skips the handler
    lua_pushvalue(L, 1);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      if (pLimits && pLimits->IsBudgetSpent()) return lua_error(L);
      lua_pop(L, 1);
      lua_pushliteral(L, "error in error handling");
    }
  }
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

// Wraps t[sName] (t on top) in a closure of fnWrapper holding the original as its upvalue.
void WrapField(lua_State* L, const char* sName, lua_CFunction fnWrapper) {
  lua_getfield(L, -1, sName);
  lua_pushcclosure(L, fnWrapper, 1);
  lua_setfield(L, -2, sName);
}

int RefuseWrite(lua_State* L) { return luaL_error(L, "the string metatable cannot be changed"); }

// getmetatable("") answers a read-only view of the strings' metatable: s:sub() and getmetatable("").__index keep
// working, and no script can change what every string does for every other script.
void ProtectStringMetatable(lua_State* L) {
  lua_pushliteral(L, "");
  if (!lua_getmetatable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_newtable(L);                  // "" mt view
  lua_createtable(L, 0, 3);         // "" mt view viewmt
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, RefuseWrite);
  lua_setfield(L, -2, "__newindex");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);          // "" mt view
  lua_setfield(L, -2, "__metatable"); // "" mt
  lua_pop(L, 2);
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
// They are held outside the state until the chunk compiles, so they count against its memory cap as if it held
// them: a reader answering the same long string forever would otherwise grow the program without bound. Past the
// cap, load answers nil and "not enough memory", as Lua's own load does when compiling runs out.
int SafeLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* sName = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  const LuaLimits* pLimits = LuaLimits::Of(L);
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
    if (pLimits) {
      const size_t iMax = pLimits->GetRunningMemoryMax(), iUsed = pLimits->GetRunningMemoryUsed();
      const size_t iRoom = iMax > iUsed ? iMax - iUsed : 0;
      if (len > iRoom || text.size() > iRoom - len) {
        lua_pushnil(L);
        lua_pushliteral(L, "not enough memory");
        return 2;
      }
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
  SetGlobalNil(L, "newproxy"); // userdata with a __gc that scripts could run at any allocation
  lua_register(L, "unpack", SafeUnpack);
  lua_register(L, "setfenv", SafeSetfenv);
  lua_register(L, "xpcall", SafeXpcall);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  WrapField(L, "collectgarbage", SafeCollectGarbage);
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
  WrapField(L, "insert", SafeTableInsert);
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  WrapField(L, "rep", SafeStringRep);
  ReplacePatternFunctions(L);
  lua_pop(L, 1);
  ProtectStringMetatable(L);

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
  int status = 0;
  {
    LuaLimits::CallScope scope(L);
    status = lua_cpcall(L, OpenAll, nullptr);
  }
  if (status != 0) {
    ReportScriptError("cannot open the Lua libraries: " + LuaStringAt(L, -1, "out of memory"));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

} // namespace lw
