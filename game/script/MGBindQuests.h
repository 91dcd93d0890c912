#ifndef GAME_SCRIPT_MGBINDQUESTS_H
#define GAME_SCRIPT_MGBINDQUESTS_H

#include <cstddef>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The quest scripts' constructors Quest and Quest_Element (docs/lua-api.md, "Quests"), registered with the
// game's constructors.
ErrorCodeID MGRegisterQuestConstructors(lua_State* L);
// The quest, tome and bestiary functions (docs/lua-api.md, "Quests"), registered with the program functions.
ErrorCodeID MGRegisterQuestGlobals(lua_State* L);

// The save appliers that the save-loading bindings give the names "Quest" and "Quest_Element": the quest or
// element of the block's name takes the saved state; a block whose object the level no longer has is skipped.
int MGQuestFromSave(MGGame* pGame, TLuaTable* pTable);
int MGQuestElementFromSave(MGGame* pGame, TLuaTable* pTable);

// The bestiary pages the player may open now (always shown, the chimera's once found, those of the quests begun),
// sorted, each once; and their number, which the frame watches for news (kept from one call to the next while
// nothing it is counted from has changed: see MGBestiaryRevision).
std::vector<str> MGBestiaryPagesToDisplay(MGGame* pGame);
size_t MGCountBestiaryPages(MGGame* pGame);

#endif // GAME_SCRIPT_MGBINDQUESTS_H
