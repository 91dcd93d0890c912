#ifndef GAME_SCRIPT_MGBINDTUTORIAL_H
#define GAME_SCRIPT_MGBINDTUTORIAL_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The tutorial's steps and the tips: the constructors TutorialCallback and Tip (docs/lua-api.md, "Tutorial and
// tips"). Registered while a game is prepared.
ErrorCodeID MGRegisterTutorialConstructors(lua_State* L);
// The steps' functions: DisplayTutorialCallback, CompleteAllLinearTutorialCallbacks, TutorialCallbackIsDone,
// TutorialCallbackSetDone.
ErrorCodeID MGRegisterTutorialGlobals(lua_State* L);

// The save records TutorialCallback and Tip: a step's done flag, a tip's weight, onto what the level built.
int MGTutorialCallbackFromSave(MGGame* pGame, TLuaTable* pTable);
int MGTipFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDTUTORIAL_H
