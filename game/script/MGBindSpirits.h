#ifndef GAME_SCRIPT_MGBINDSPIRITS_H
#define GAME_SCRIPT_MGBINDSPIRITS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The enemy spirits' globals of the game's table (docs/lua-api.md, "Spirits"): the Spirit{...} constructor and
// DisableAIForAllSpirits.
ErrorCodeID MGRegisterSpiritGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDSPIRITS_H
