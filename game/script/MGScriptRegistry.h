#ifndef GAME_SCRIPT_MGSCRIPTREGISTRY_H
#define GAME_SCRIPT_MGSCRIPTREGISTRY_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;

// A binding file's Register function: sets its globals on L, leaves the stack as it found it; 0 or 1 (reported).
typedef ErrorCodeID (*MGRegisterFunction)(lua_State* L);

// Registers every global the game gives its scripts at start-up, binding file after binding file in the fixed
// order of the table in MGScriptRegistry.cpp. The main callback calls it once, on the window manager's script,
// before the first script runs. Windows register their own globals while they are open (MGWindowGlobals).
// 0 on success; 1 once a binding file has failed (reported), and the files after it are not registered.
ErrorCodeID MGRegisterLuaGlobals(lua_State* L);

// Runs one binding file's Register function and checks that it left the Lua stack as it found it: a changed stack
// is reported naming sSubject (ERROR_INIT_FAILED) and put back. 0 when the function succeeded with the stack unchanged.
ErrorCodeID MGRunRegisterFunction(lua_State* L, const char* sSubject, MGRegisterFunction pfnRegister);

#endif // GAME_SCRIPT_MGSCRIPTREGISTRY_H
