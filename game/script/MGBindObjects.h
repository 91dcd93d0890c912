#ifndef GAME_SCRIPT_MGBINDOBJECTS_H
#define GAME_SCRIPT_MGBINDOBJECTS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The object functions: scripts act on world objects by name (docs/lua-api.md, "Objects and names"). Registered
// with the game's globals.
ErrorCodeID MGRegisterObjectGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDOBJECTS_H
