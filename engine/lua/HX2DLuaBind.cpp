/*
 * Converts values between the Lua stack and C++, and installs or disables the closures that stand
 * behind Lua globals. Registration copies the caller's record into a userdata the closure holds as
 * its first upvalue, beside the global's name, which the warning reads back. Detaching overwrites
 * the start of that same record, so it suits only records that begin with an object pointer.
 */
#include "engine/lua/HX2DLuaBind.h"

#include <cfloat>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TLuaTable.h"

str LuaToStr(lua_State* L, int idx) {
  size_t uLength = 0;
  // A number is turned into text in place, so the stack slot itself changes type.
  const char* pText = lua_tolstring(L, idx, &uLength);
  return pText ? str(pText, uLength) : str();
}

int LuaToInt(lua_State* L, int idx) { return lw::ClampToInt(lua_tonumber(L, idx)); }

float LuaNumberToFloat(double d) {
  // A double beyond the float range has no float value to convert to; a NaN (0/0 in a script) would spread to
  // every position, delay or speed computed from it.
  if (std::isnan(d)) return 0.f;
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}

double LuaToDouble(lua_State* L, int idx) {
  // The text "12" gives 12, while nil gives NaN where lua_tonumber alone would give 0.
  return lua_isnumber(L, idx) ? static_cast<double>(lua_tonumber(L, idx)) : std::nan("");
}

float LuaNumberToFloatKeepingNaN(double d) {
  if (std::isnan(d)) return std::nanf("");
  // 1e39 becomes infinity here, but FLT_MAX in LuaNumberToFloat.
  if (d > FLT_MAX) return INFINITY;
  if (d < -FLT_MAX) return -INFINITY;
  return static_cast<float>(d);
}

TLuaTable* LuaArgToTable(lua_State* L, int idx) {
  lua_pushvalue(L, idx);
  TLuaTable* pTable = new TLuaTable(L);
  TLuaTable::DeferDelete(pTable);
  return pTable;
}

void LuaPushTable(lua_State* L, TLuaTable* pTable) {
  if (!pTable) {
    lua_newtable(L);
    return;
  }
  pTable->Push(L);
  TLuaTable::DeferDelete(pTable);
}

bool LuaRegisterClosure(lua_State* L, const char* sName, lua_CFunction pfnTrampoline, const void* pRecord,
                        size_t uSize) {
  if (!L || !sName || !lua_checkstack(L, 4)) return false;
  lw::LuaStackGuard guard(L);
  lua_pushstring(L, sName);
  void* pUserData = lua_newuserdata(L, uSize);
  std::memcpy(pUserData, pRecord, uSize);
  lua_pushstring(L, sName);
  // Pops the userdata and the second name as upvalues 1 and 2, leaving the first name as key under
  // the closure for the table write.
  lua_pushcclosure(L, pfnTrampoline, 2);
  return lw::LuaSafeSetTable(L, LUA_GLOBALSINDEX);
}

str LuaBoundName(lua_State* L) {
  if (lua_type(L, lua_upvalueindex(2)) != LUA_TSTRING) return str();
  return LuaToStr(L, lua_upvalueindex(2));
}

void LuaWarnNoInstance(lua_State* L) {
  str sText = lw::Format("The Lua global \"%s\" was called while the object it acts on does not exist: it did nothing",
                         LuaBoundName(L).c_str());
  LogWarning(sText.c_str(), __LINE__, __FILE__);
}

bool LuaUnbind(lua_State* L, const char* sName) {
  if (!L || !sName || !lua_checkstack(L, 2)) return false;
  lw::LuaStackGuard guard(L);
  lua_pushstring(L, sName);
  lua_pushnil(L);
  return lw::LuaSafeSetTable(L, LUA_GLOBALSINDEX);
}

bool LuaDetachBoundObject(lua_State* L, int idx) {
  if (!L || !lua_iscfunction(L, idx) || !lua_checkstack(L, 1)) return false;
  lw::LuaStackGuard guard(L);
  // A light userdata has length 0, so the size test refuses it before anything is written.
  if (!lua_getupvalue(L, idx, 1) || !lua_isuserdata(L, -1) || lua_objlen(L, -1) < sizeof(void*)) return false;
  void* pNull = nullptr;
  // Copies of the closure kept by scripts share this userdata, so they are detached too.
  std::memcpy(lua_touserdata(L, -1), &pNull, sizeof(pNull));
  return true;
}
