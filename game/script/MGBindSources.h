#ifndef GAME_SCRIPT_MGBINDSOURCES_H
#define GAME_SCRIPT_MGBINDSOURCES_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The places villagers work at and the items that come and go: the constructors InteractiveZone, DepositZone and
// CollectionObject (docs/lua-api.md, "Sources and collectibles"). Registered while a game is prepared.
ErrorCodeID MGRegisterSourceGlobals(lua_State* L);
// The save records Source and Stock, which apply saved state to the sources the level built.
ErrorCodeID MGRegisterSourceRecordGlobals(lua_State* L);
// The functions on sources, collectibles and named timers: SetFirstClickable ... ShowCollectionObjectOnScreen,
// CreateTimer ... StockDiminution.
ErrorCodeID MGRegisterSourceFunctionGlobals(lua_State* L);

// The CollectionObject block of a save: applies the saved state to the collectible the level built.
int MGCollectionObjectFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDSOURCES_H
