#include "game/script/MGScriptRegistry.h"

#include <lua5.1/lua.hpp>

#include "engine/core/HX2DError.h"
#include "game/script/MGBindCinematic.h"
#include "game/script/MGBindCursor.h"
#include "game/script/MGBindMainMenu.h"
#include "game/script/MGBindSettings.h"
#include "sdk/core/Types.h"

namespace {

struct Registrant {
  const char* pSubject;
  MGRegisterFunction pfnRegister;
};

// The binding files, in the order they register. A later file may replace a name an earlier one set, so the order
// is part of the game's behaviour: keep it, and add new files at the end of the subject group they belong to.
//   1. settings: profiles, display, sound, speed and language (the menus and the options use them first)
//   2. main menu: how the next game window starts
//   3. cursor: the cursor animations' constructor, which "config/cursors.cfg" calls
//   4. cinematic: the end-of-game flags the cinematic window reads and sets
const Registrant kRegistrants[] = {
    {"settings", MGRegisterSettingsGlobals},
    {"main menu", MGRegisterMainMenuGlobals},
    {"cursor", MGRegisterCursorGlobals},
    {"cinematic", MGRegisterCinematicGlobals},
};

} // namespace

ErrorCodeID MGRunRegisterFunction(lua_State* L, const char* sSubject, MGRegisterFunction pfnRegister) {
  HX2D_CHECK(L != nullptr, ERROR_NULL_POINTER);
  int iTop = lua_gettop(L);
  ErrorCodeID result = pfnRegister(L);
  if (lua_gettop(L) != iTop) {
    str sWhat = lw::Format("the Lua stack changed while registering the %s globals (%d values before, %d after)",
                           sSubject, iTop, lua_gettop(L));
    lua_settop(L, iTop);
    return HX2DReport(ERROR_INIT_FAILED, sWhat.c_str(), __LINE__, __FILE__);
  }
  if (result != 0) {
    str sWhat = lw::Format("registering the %s globals", sSubject);
    return HX2DReport(result, sWhat.c_str(), __LINE__, __FILE__);
  }
  return 0;
}

ErrorCodeID MGRegisterLuaGlobals(lua_State* L) {
  for (const Registrant& registrant : kRegistrants) {
    HX2D_CALL(MGRunRegisterFunction(L, registrant.pSubject, registrant.pfnRegister));
  }
  return 0;
}
