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
// (ERROR_BAD_FUNCTION_NAME) and not called, as the names come from data and saves; so is a name that holds no
// function, the error naming it.
class HX2DLuaCaller {
 public:
  // Why sFunction cannot be called ("\"F\" names no function of the scripts", "\"Save\" is a binding of the
  // program, not a function of the scripts"...); empty when it names a function of the scripts, which Call calls
  // (or when there is no script to look in: the call reports that).
  static str WhyNotCallable(TScript* pScript, const str& sFunction);
  // For a callback an object holds, as it comes due: true when sFunction can be called. Otherwise a warning says
  // which callback of which object cannot be called (fnWhich(), a str, asked only then) and why, and what becomes of
  // it (sThen), and false. A callback saved under a name that no longer holds a script function (a data update
  // renamed it, the save was edited) could never run: its object drops it and the game goes on, where an error
  // would stop the game at each Continue.
  template <class Which>
  static bool CanCallCallback(TScript* pScript, const str& sFunction, const Which& fnWhich, const char* sThen) {
    const str sWhy = WhyNotCallable(pScript, sFunction);
    if (sWhy.empty()) return true;
    WarnNotCalled(fnWhich(), sWhy, sThen);
    return false;
  }
  static void WarnNotCalled(const str& sWhich, const str& sWhy, const char* sThen);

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
