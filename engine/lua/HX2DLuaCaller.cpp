#include "engine/lua/HX2DLuaCaller.h"

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"

namespace {

// Room for the function, its arguments and its result, on top of whatever the caller has on the stack.
const int kCallSlots = 4;

lua_State* StateOf(TScript* pScript) { return pScript ? pScript->GetState() : nullptr; }

// Pushes the global named sFunction (nil when there is none: running it then fails as a missing function).
// The caller's guard, made before, puts the stack back.
// A name given by data or by a save is only ever a function of the scripts: a binding of the program (Save, a
// window's button, a menu's action) is refused here, so that a name saved while nothing held it cannot reach the
// binding a window gives it later.
ErrorCodeID PushFunction(TScript* pScript, const str& sFunction) {
  HX2D_CHECK(pScript != NULL && pScript->GetState() != NULL, ERROR_NULL_POINTER);
  lua_State* L = pScript->GetState();
  HX2D_CHECK(lua_checkstack( L, kCallSlots ), ERROR_BAD_FUNCTION_NAME);
  lua_pushlstring(L, sFunction.data(), sFunction.size());
  lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
  if (lua_iscfunction(L, -1)) {
    const str sWhy =
        "\"" + sFunction + "\" is a binding of the program, not a function of the scripts: it is not called";
    return HX2DReport(ERROR_BAD_FUNCTION_NAME, sWhy.c_str(), __LINE__, __FILE__);
  }
  return 0;
}

// The boolean on top of the stack; ERROR_UNEXPECTED_TYPE for any other type, bResult untouched.
ErrorCodeID ReadBoolean(TScript* pScript, bool& bResult) {
  HX2D_CHECK(lua_isboolean( pScript->GetState(), -1 ), ERROR_UNEXPECTED_TYPE);
  bResult = lua_toboolean(pScript->GetState(), -1) != 0;
  return 0;
}

} // namespace

// Each overload keeps its own guard, so that the stack is put back after the result is read and on every
// early return.

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  HX2D_CHECK(pScript->RunFunction(0,0) == 0, ERROR_BAD_FUNCTION_NAME);
  return 0;
}

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction, bool& bResult) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  HX2D_CHECK(pScript->RunFunction(0,1) == 0, ERROR_BAD_FUNCTION_NAME);
  return ReadBoolean(pScript, bResult);
}

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction, bool& bResult, const str& sArgument) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  LuaPushStr(pScript->GetState(), sArgument);
  HX2D_CHECK(pScript->RunFunction(1,1) == 0, ERROR_BAD_FUNCTION_NAME);
  return ReadBoolean(pScript, bResult);
}

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction, bool& bResult, const float& fArgument,
                                const str& sArgument) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  LuaPushFloat(pScript->GetState(), fArgument);
  LuaPushStr(pScript->GetState(), sArgument);
  HX2D_CHECK(pScript->RunFunction(2,1) == 0, ERROR_BAD_FUNCTION_NAME);
  return ReadBoolean(pScript, bResult);
}

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction, float& fResult) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  HX2D_CHECK(pScript->RunFunction(0,1) == 0, ERROR_BAD_FUNCTION_NAME);
  HX2D_CHECK(lua_isnumber( pScript->GetState(), -1 ), ERROR_UNEXPECTED_TYPE);
  fResult = LuaNumberToFloat(pScript->PopNumber());
  return 0;
}

ErrorCodeID HX2DLuaCaller::Call(TScript* pScript, const str& sFunction, double& dResult) {
  lw::LuaStackGuard guard(StateOf(pScript));
  HX2D_CALL(PushFunction( pScript, sFunction ));
  HX2D_CHECK(pScript->RunFunction(0,1) == 0, ERROR_BAD_FUNCTION_NAME);
  HX2D_CHECK(lua_isnumber( pScript->GetState(), -1 ), ERROR_UNEXPECTED_TYPE);
  dResult = pScript->PopNumber();
  return 0;
}
