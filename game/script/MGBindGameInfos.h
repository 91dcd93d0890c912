#ifndef GAME_SCRIPT_MGBINDGAMEINFOS_H
#define GAME_SCRIPT_MGBINDGAMEINFOS_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The records of game-wide state that "config/init.cfg" and the save files run: GameInfos, registered with the
// game's constructors (docs/lua-api.md, "Game record").
ErrorCodeID MGRegisterGameInfosGlobals(lua_State* L);

// Timer{ name, paused, length, timeleft, callback_end }, the saved-timer record that the save-loading bindings
// give the name "Timer": the timer of that name takes the saved state, or a new one is made with the first free
// timer id. Answers the constructors' handle (0); a failure is reported and stops the game window's work. Bound
// on the running game (the timers belong to it), which it otherwise leaves alone.
int MGTimerFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDGAMEINFOS_H
