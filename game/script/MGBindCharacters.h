#ifndef GAME_SCRIPT_MGBINDCHARACTERS_H
#define GAME_SCRIPT_MGBINDCHARACTERS_H

#include "engine/core/HX2DErrorCodes.h"

struct lua_State;
class MGCharacter;
class TLuaTable;

// The villagers' constructor of the game's table (docs/lua-api.md, "Villagers"): Character{...}.
ErrorCodeID MGRegisterCharacterGlobals(lua_State* L);
// The constructor itself, for the program's own recruits (RecruitNewCharacter): the villager built, or null when
// the table was refused (reported, and the game window's work stopped, as for Lua's Character{...}).
MGCharacter* MGConstructCharacter(TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDCHARACTERS_H
