#ifndef GAME_SCRIPT_MGBINDCHARACTERS_H
#define GAME_SCRIPT_MGBINDCHARACTERS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The villagers' constructor of the game's table (docs/lua-api.md, "Villagers"): Character{...}.
ErrorCodeID MGRegisterCharacterGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDCHARACTERS_H
