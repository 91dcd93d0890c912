/*
 * Words and reports one failed registration, passing on the reporter's code; a null name prints
 * empty.
 */
#include "game/script/MGLuaGlobals.h"

#include "engine/core/HX2DError.h"
#include "sdk/core/Types.h"

ErrorCodeID MGReportUnboundGlobal(const char* sName) {
  str sWhat = lw::Format("registering the Lua global \"%s\"", sName ? sName : "");
  return HX2DReport(ERROR_INIT_FAILED, sWhat.c_str(), __LINE__, __FILE__);
}
