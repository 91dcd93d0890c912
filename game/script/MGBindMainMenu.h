#ifndef GAME_SCRIPT_MGBINDMAINMENU_H
#define GAME_SCRIPT_MGBINDMAINMENU_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// The main menu's globals: how the next game window starts (docs/lua-api.md, "Main menu").
ErrorCodeID MGRegisterMainMenuGlobals(lua_State* L);

#endif // GAME_SCRIPT_MGBINDMAINMENU_H
