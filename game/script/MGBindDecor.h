#ifndef GAME_SCRIPT_MGBINDDECOR_H
#define GAME_SCRIPT_MGBINDDECOR_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The level's decor: the entries Image and Position, the constructors AnimatedObject, StaticObject, FadingObject,
// TreePopulation, Fog and Zone, and SetFading (docs/lua-api.md, "Decor"). Registered while a game is prepared.
ErrorCodeID MGRegisterDecorGlobals(lua_State* L);

// The save-state appliers of the decor, bound over the constructors of the same names before a save or the new-game
// script runs: each finds the object its block names (none: reported, and the loading stops) and gives it back its
// place and state (MGFogFromSave also starts the fog drifting again). A handle (0) whatever happens.
int MGAnimatedObjectFromSave(MGGame* pGame, TLuaTable* pTable);
int MGStaticObjectFromSave(MGGame* pGame, TLuaTable* pTable);
int MGFadingObjectFromSave(MGGame* pGame, TLuaTable* pTable);
int MGFogFromSave(MGGame* pGame, TLuaTable* pTable);
int MGTreePopulationFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDDECOR_H
