#ifndef GAME_SCRIPT_MGBINDMAP_H
#define GAME_SCRIPT_MGBINDMAP_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The map's globals of the game's table (docs/lua-api.md, "Map"): the constructors Tile{...},
// TextureDatabase{...} and FleePositions{...}, CheckTiles() and MoveCamera(...). They look the background and the
// walkable areas up when called, so they stay harmless once the game has gone.
ErrorCodeID MGRegisterMapGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDMAP_H
