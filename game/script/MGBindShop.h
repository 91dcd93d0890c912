#ifndef GAME_SCRIPT_MGBINDSHOP_H
#define GAME_SCRIPT_MGBINDSHOP_H

#include "engine/core/HX2DErrorCodes.h"

class MGGame;
class TLuaTable;
struct lua_State;

// The shop scene's constructor ShopObject{...} and SetCleanable (docs/lua-api.md, "Shop").
ErrorCodeID MGRegisterShopGlobals(lua_State* L);

// The save applier the save-loading bindings give the name "ShopObject": the shop object of the block's name
// comes back where it was, visible or not, cleanable or not.
int MGShopObjectFromSave(MGGame* pGame, TLuaTable* pTable);

#endif // GAME_SCRIPT_MGBINDSHOP_H
