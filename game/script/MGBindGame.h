#ifndef GAME_SCRIPT_MGBINDGAME_H
#define GAME_SCRIPT_MGBINDGAME_H

#include <vector>

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
struct lua_State;

// The game's two binding tables, which the program installs in GetScriptBindings() (game/play/MGScriptBindings.h).
// Their globals act on the game object found when they are called, never on a pointer kept from their
// registration: they stay defined once the game has gone, and then only warn and answer their failure value.

// Every global of a game (docs/lua-api.md, "Game scripts: in a game"), registered on the window manager's
// script when the game is prepared, subject after subject in the fixed order of the table in MGBindGame.cpp. 0, or
// 1 once a subject failed (reported); the subjects after it are not registered.
ErrorCodeID MGBindGameLuaFunctions(MGGame* pGame);
// Before the save file or "config/init.cfg" runs: the constructors whose blocks change objects the level already
// built are bound to their save-state appliers, and the save records that only those files use are bound.
ErrorCodeID MGBindGameSaveLoaders(MGGame* pGame);
// The names MGBindGameSaveLoaders binds, in its order: the blocks of a save that apply to objects the level built.
std::vector<const char*> MGGetSaveLoaderNames();

// Installs both in GetScriptBindings(): every game made from now on binds them as it is prepared.
void MGInstallGameBindings();

// The same two tables on a given state.
ErrorCodeID MGRegisterGameGlobals(lua_State* L);
ErrorCodeID MGRegisterGameSaveLoaders(lua_State* L);

#endif // GAME_SCRIPT_MGBINDGAME_H
