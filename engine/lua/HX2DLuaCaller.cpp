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

// Pushes the global named sFunction. The caller's guard, made before, puts the stack back.
void PushGlobal(lua_State* L, const str& sFunction) {
  lua_pushlstring(L, sFunction.data(), sFunction.size());
  lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
}

// Why the value on top of the stack, the global sFunction, cannot be called; empty when it is a function of the
// scripts. A name given by data or by a save is only ever a function of the scripts: a binding of the program (Save,
// a window's button, a menu's action) is refused, so that a name saved while nothing held it cannot reach the binding
// a window gives it later.
str WhyNotCallableOnTop(lua_State* L, const str& sFunction) {
  if (lua_iscfunction(L, -1)) return "\"" + sFunction + "\" is a binding of the program, not a function of the scripts";
  if (lua_isfunction(L, -1)) return str();
  if (lua_isnil(L, -1)) return "\"" + sFunction + "\" names no function of the scripts";
  return "\"" + sFunction + "\" holds a " + lua_typename(L, lua_type(L, -1)) + ", not a function of the scripts";
}

// Pushes the global named sFunction, a function of the scripts; anything else is refused (and reported, naming it).
// The caller's guard, made before, puts the stack back.
ErrorCodeID PushFunction(TScript* pScript, const str& sFunction) {
  HX2D_CHECK(pScript != NULL && pScript->GetState() != NULL, ERROR_NULL_POINTER);
  lua_State* L = pScript->GetState();
  HX2D_CHECK(lua_checkstack( L, kCallSlots ), ERROR_BAD_FUNCTION_NAME);
  PushGlobal(L, sFunction);
  const str sWhy = WhyNotCallableOnTop(L, sFunction);
  if (sWhy.empty()) return 0;
  return HX2DReport(ERROR_BAD_FUNCTION_NAME, (sWhy + ": it is not called").c_str(), __LINE__, __FILE__);
}

// The boolean on top of the stack; ERROR_UNEXPECTED_TYPE for any other type, bResult untouched.
ErrorCodeID ReadBoolean(TScript* pScript, bool& bResult) {
  HX2D_CHECK(lua_isboolean( pScript->GetState(), -1 ), ERROR_UNEXPECTED_TYPE);
  bResult = lua_toboolean(pScript->GetState(), -1) != 0;
  return 0;
}

} // namespace

str HX2DLuaCaller::WhyNotCallable(TScript* pScript, const str& sFunction) {
  lua_State* L = StateOf(pScript);
  // Without a script, or room on its stack, there is nothing to say of the name: the call reports that.
  if (!L || !lua_checkstack(L, kCallSlots)) return str();
  lw::LuaStackGuard guard(L);
  PushGlobal(L, sFunction);
  return WhyNotCallableOnTop(L, sFunction);
}

void HX2DLuaCaller::WarnNotCalled(const str& sWhich, const str& sWhy, const char* sThen) {
  HX2D_WARNING((sWhich + " cannot be called: " + sWhy + "; " + sThen).c_str());
}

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
