#ifndef GAME_SCRIPT_MGBINDKNOWLEDGE_H
#define GAME_SCRIPT_MGBINDKNOWLEDGE_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// Requirements and knowledge: the entry Check a quest or a quest element claims, the constructors KnowledgeTree
// and KnowledgeNode (docs/lua-api.md, "Knowledge"). Registered while a game is prepared.
ErrorCodeID MGRegisterKnowledgeGlobals(lua_State* L);

// The save record KnowledgeTreeNode: a saved node's reached flag onto the node the quest scripts built.
int MGKnowledgeTreeNodeFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDKNOWLEDGE_H
