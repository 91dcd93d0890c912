// The end-of-game cinematic's Lua globals. The flag is the game object's finished flag; with no game running the
// getter answers false and the setter does nothing.
#include "game/script/MGBindCinematic.h"

#include "engine/core/HX2DError.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaGlobals.h"

namespace {

bool IsGameFinishedCinematic() {
  const MGGame* pGame = MGGame::GetInstance();
  return pGame && pGame->IsGameFinished();
}

// The end of the game: the game is finished, saved one last time (its last scoring file with it), and its
// statistics stay as they are from then on. A save that fails leaves them running: the next save that works writes
// the finished game's scoring file, which frozen statistics would never write.
void SetGameFinishedCinematic(bool bFinished) {
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return;
  pGame->SetGameFinished(bFinished);
  if (!bFinished) return;
  if (MGISaveWriter* pWriter = pGame->GetSaveWriter()) {
    if (HX2D_REPORT(pWriter->Save()) != 0) return;
  }
  pGame->FreezeStatistics();
}

const MGLuaGlobal<> kGlobals[] = {
    {"IsGameFinishedCinematic", MGLuaFunction<&IsGameFinishedCinematic>},
    {"SetGameFinishedCinematic", MGLuaFunction<&SetGameFinishedCinematic>},
};

} // namespace

ErrorCodeID MGRegisterCinematicGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
