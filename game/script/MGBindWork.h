#ifndef GAME_SCRIPT_MGBINDWORK_H
#define GAME_SCRIPT_MGBINDWORK_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The constructors of the work intentions: Gather, Deposite, Eat and the six timed works Fix, Inspect, Musique,
// Sow, Sweep, Clean (docs/lua-api.md, "Actions"). Registered while a game is prepared, with the other actions.
ErrorCodeID MGRegisterWorkGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDWORK_H
