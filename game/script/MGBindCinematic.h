#ifndef GAME_SCRIPT_MGBINDCINEMATIC_H
#define GAME_SCRIPT_MGBINDCINEMATIC_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The end-of-game cinematic's globals: its flag (docs/lua-api.md, "End-of-game cinematic").
ErrorCodeID MGRegisterCinematicGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDCINEMATIC_H
