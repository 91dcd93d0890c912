#ifndef TESTS_GAME_SCRIPT_SAMPLENEWGAME_H
#define TESTS_GAME_SCRIPT_SAMPLENEWGAME_H

#include <functional>

#include <gtest/gtest.h>

#include "game/play/MGGame.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"

// The stages of a new game of the sample village, from the game's preparation to the first rendering list, in the
// order the game window runs them; the game is left PLAYING. Call it through ASSERT_NO_FATAL_FAILURE.
// sLevelAddition, when given, is run after the level's own files, before the game links its objects: what a test
// adds to the level there is linked like the level's own (a zone finds its quest elements, an element its objects).
// LoadSampleLevel runs the stages before the game's Init (which loads the save or starts a new game).
inline void LoadSampleLevel(MGGame* pGame, TScript* pScript, const std::function<str()>& readLog,
                            const str& sLevelAddition = "") {
  ASSERT_EQ(pGame->PrepareGame(), 0) << readLog();
  str sPath;
  while (TFile::GetNextFile("package", sPath, false)) {
    if (sPath == "package/main.lua" || !lw::EndsWith(sPath, ".lua")) continue;
    ASSERT_EQ(pGame->LoadPackage(sPath), 0) << sPath << readLog();
  }
  ASSERT_TRUE(pScript->RunScript("package/main.lua"));
  ASSERT_EQ(pGame->InitBackground(), 0) << readLog();
  for (const char* sFolder : {"package/leveldesign", "package/quests"}) {
    const str sDefines = pScript->GetGlobalString(str(sFolder) == "package/quests" ? "quests_variable_defines"
                                                                                   : "leveldesign_variable_defines");
    // A fresh walk of each folder: the package walk's last cursor lies past every file of the sub-folders.
    sPath.clear();
    while (TFile::GetNextFile(sFolder, sPath, false)) {
      if (sPath == sDefines) continue;
      ASSERT_EQ(pGame->LoadPackage(sPath), 0) << sPath << readLog();
    }
  }
  if (!sLevelAddition.empty()) {
    ASSERT_TRUE(pScript->DoLuaString(sLevelAddition)) << readLog();
  }
}

inline void LoadSampleNewGame(MGGame* pGame, TScript* pScript, const std::function<str()>& readLog,
                              const str& sLevelAddition = "") {
  ASSERT_NO_FATAL_FAILURE(LoadSampleLevel(pGame, pScript, readLog, sLevelAddition));
  ASSERT_EQ(pGame->Init(), 0) << readLog();
  // A new game opens on the faery's lessons; these games are played as by a player who skipped them, as the
  // welcome's "No more hints" does, so that the village saves and its events come.
  ASSERT_TRUE(pScript->DoLuaString("CompleteAllLinearTutorialCallbacks() EndLinearTutorial()")) << readLog();
  ASSERT_FALSE(pGame->IsGameInLinearTuto());
  pGame->SetGameState(GameState::PLAYING);
  ASSERT_EQ(pGame->PreUpdate(), 0) << readLog();
}

#endif // TESTS_GAME_SCRIPT_SAMPLENEWGAME_H
