// The end-of-game cinematic's Lua globals. The flag belongs to the game object; with no game running the getter
// answers false and the setter does nothing (MGHost).
#include "game/script/MGBindCinematic.h"

#include "game/core/MGHost.h"
#include "game/script/MGLuaGlobals.h"

namespace {

bool IsGameFinishedCinematic() { return MGHost::Get()->IsGameFinishedCinematic(); }
void SetGameFinishedCinematic(bool bFinished) { MGHost::Get()->SetGameFinishedCinematic(bFinished); }

const MGLuaGlobal<> kGlobals[] = {
    {"IsGameFinishedCinematic", MGLuaFunction<&IsGameFinishedCinematic>},
    {"SetGameFinishedCinematic", MGLuaFunction<&SetGameFinishedCinematic>},
};

} // namespace

ErrorCodeID MGRegisterCinematicGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
