/*
 * Stores C functions as Lua globals, pushing a name and a closure for each entry; the first
 * failure is reported and ends the loop.
 */
#include "sdk/script/LuaRegister.h"

#include "sdk/core/Types.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"

namespace lw {

bool LuaRegisterFunctions(lua_State* L, const LuaGlobalFunction* pTable, size_t uCount, void* pUpvalue) {
  // A null table passes only with a zero count, which sets nothing and succeeds.
  if (!L || (!pTable && uCount > 0)) return false;
  LuaStackGuard guard(L);
  for (size_t i = 0; i < uCount; ++i) {
    const LuaGlobalFunction& entry = pTable[i];
    if (!lua_checkstack(L, 3)) {
      ReportScriptError(Format("cannot register the Lua global \"%s\": no room on the stack", entry.pName));
      return false;
    }
    lua_pushstring(L, entry.pName);
    if (pUpvalue) lua_pushlightuserdata(L, pUpvalue);
    // Takes the pushed pointer off the stack, leaving name and closure either way.
    lua_pushcclosure(L, entry.fn, pUpvalue ? 1 : 0);
    // S: name closure
    if (!LuaSafeSetTable(L, LUA_GLOBALSINDEX)) {
      ReportScriptError(Format("cannot register the Lua global \"%s\"", entry.pName));
      return false;
    }
  }
  return true;
}

} // namespace lw
