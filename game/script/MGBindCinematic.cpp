// The end-of-game cinematic's Lua globals. The flag belongs to the game object; with no game running the getter
// answers false and the setter does nothing (MGHost).
#include "game/script/MGBindCinematic.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGHost.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaGlobals.h"

namespace {

bool IsGameFinishedCinematic() { return MGHost::Get()->IsGameFinishedCinematic(); }
// The end of the game: the game is finished, saved one last time (its last scoring file with it), and its
// statistics stay as they are from then on.
void SetGameFinishedCinematic(bool bFinished) {
  MGHost::Get()->SetGameFinishedCinematic(bFinished);
  MGGame* pGame = MGGame::GetInstance();
  if (!bFinished || !pGame) return;
  pGame->SetGameFinished(true);
  if (MGISaveWriter* pWriter = pGame->GetSaveWriter()) HX2D_REPORT(pWriter->Save());
  pGame->FreezeStatistics();
}

const MGLuaGlobal<> kGlobals[] = {
    {"IsGameFinishedCinematic", MGLuaFunction<&IsGameFinishedCinematic>},
    {"SetGameFinishedCinematic", MGLuaFunction<&SetGameFinishedCinematic>},
};

} // namespace

ErrorCodeID MGRegisterCinematicGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
