#ifndef GAME_SCRIPT_MGBINDEVENTS_H
#define GAME_SCRIPT_MGBINDEVENTS_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The random events: the constructors Event and EventManager (docs/lua-api.md, "Events"). Registered while a game
// is prepared.
ErrorCodeID MGRegisterEventGlobals(lua_State* L);

// The save records Event and EventManager: a saved event's state onto the event the level built, the scheduler's
// count and timers onto the game's scheduler.
int MGEventFromSave(MGGame* pGame, TLuaTable* pTable);
int MGEventManagerFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDEVENTS_H
