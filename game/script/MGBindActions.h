#ifndef GAME_SCRIPT_MGBINDACTIONS_H
#define GAME_SCRIPT_MGBINDACTIONS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The constructors of the brains' intentions that nest in a villager's or a creature's table: Move, NotPathMove,
// Anim, SocialAnim, DepositObject and Flee (docs/lua-api.md, "Actions"). Registered while a game is prepared.
ErrorCodeID MGRegisterActionGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDACTIONS_H
