#ifndef ENGINE_LUA_HX2DLUACALLER_H
#define ENGINE_LUA_HX2DLUACALLER_H

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class TScript;

// Calls a global Lua function by name, in the few shapes the engine and the game need. Every call leaves the Lua stack
// exactly as it found it, whatever happens. Failures are reported here and give 1: a function that is missing or raises
// an error is ERROR_BAD_FUNCTION_NAME, a result of the wrong type ERROR_UNEXPECTED_TYPE (the result variable then keeps
// its value). A boolean result of false is not a failure here: callers decide.
// The name is that of a function of the scripts: a global holding a binding of the program is refused
// (ERROR_BAD_FUNCTION_NAME) and not called, as the names come from data and saves.
class HX2DLuaCaller {
 public:
  static ErrorCodeID Call(TScript* pScript, const str& sFunction);
  static ErrorCodeID Call(TScript* pScript, const str& sFunction, bool& bResult);
  static ErrorCodeID Call(TScript* pScript, const str& sFunction, bool& bResult, const str& sArgument);
  static ErrorCodeID Call(TScript* pScript, const str& sFunction, bool& bResult, const float& fArgument,
                          const str& sArgument);
  // A numeric string counts as a number.
  static ErrorCodeID Call(TScript* pScript, const str& sFunction, float& fResult);
  // The number as Lua has it, NaN and infinities included, for callers that refuse those themselves.
  static ErrorCodeID Call(TScript* pScript, const str& sFunction, double& dResult);
};

#endif // ENGINE_LUA_HX2DLUACALLER_H
