#ifndef GAME_SCRIPT_MGBINDCHARACTERS_H
#define GAME_SCRIPT_MGBINDCHARACTERS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;
class TLuaTable;

// The villagers' constructor of the game's table (docs/lua-api.md, "Villagers"): Character{...}.
ErrorCodeID MGRegisterCharacterGlobals(lua_State* L);
// The constructor itself, for the program's own recruits (RecruitNewCharacter): always 0, as to Lua.
int MGConstructCharacter(TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDCHARACTERS_H
