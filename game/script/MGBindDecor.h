#ifndef GAME_SCRIPT_MGBINDDECOR_H
#define GAME_SCRIPT_MGBINDDECOR_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The level's decor: the entries Image and Position, the constructors AnimatedObject, StaticObject, FadingObject,
// TreePopulation, Fog and Zone, and SetFading (docs/lua-api.md, "Decor"). Registered while a game is prepared.
ErrorCodeID MGRegisterDecorGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDDECOR_H
