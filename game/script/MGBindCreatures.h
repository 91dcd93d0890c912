#ifndef GAME_SCRIPT_MGBINDCREATURES_H
#define GAME_SCRIPT_MGBINDCREATURES_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The creatures of a game (docs/lua-api.md, "Creatures"): the constructors of the dog, the hermit faery, the
// bees, the firefly, the muse and the sage, and the functions that move and switch off the creatures and the
// villagers.
ErrorCodeID MGRegisterCreatureGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDCREATURES_H
