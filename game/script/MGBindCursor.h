#ifndef GAME_SCRIPT_MGBINDCURSOR_H
#define GAME_SCRIPT_MGBINDCURSOR_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The mouse cursor's global: the CursorAnimation{...} constructor that "config/cursors.cfg" calls
// (docs/lua-api.md, "Mouse cursor").
ErrorCodeID MGRegisterCursorGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDCURSOR_H
