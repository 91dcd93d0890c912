#ifndef GAME_SCRIPT_MGBINDSETTINGS_H
#define GAME_SCRIPT_MGBINDSETTINGS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The settings' globals: profiles, display, sound, tutorial, speed and language (docs/lua-api.md, "Settings").
ErrorCodeID MGRegisterSettingsGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDSETTINGS_H
