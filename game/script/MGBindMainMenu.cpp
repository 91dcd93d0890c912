// The main menu's Lua globals. Its buttons call one of them just before they open the game screen, and the new
// game window reads the flags they set.
#include "game/script/MGBindMainMenu.h"

#include "game/script/MGLuaGlobals.h"
#include "game/ui/MGMainMenu.h"

namespace {

const MGLuaGlobal<> kGlobals[] = {
    {"Start", MGLuaFunction<&MGMainMenu::Start>},
    {"Continue", MGLuaFunction<&MGMainMenu::Continue>},
    {"Restart", MGLuaFunction<&MGMainMenu::Restart>},
};

} // namespace

ErrorCodeID MGRegisterMainMenuGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
