#ifndef GAME_SCRIPT_MGBINDTUNING_H
#define GAME_SCRIPT_MGBINDTUNING_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The setters and getters of the game's tuning (docs/lua-api.md, "Tuning factors", "Interface switches" and "Game
// flags and names"), one of each per value of the tuning's table that scripts set or read, and SetTutorialDrop.
// Registered while a game is prepared, before the game object's own members.
ErrorCodeID MGRegisterTuningGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDTUNING_H
