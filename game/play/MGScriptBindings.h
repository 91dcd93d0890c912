#ifndef GAME_PLAY_MGSCRIPTBINDINGS_H
#define GAME_PLAY_MGSCRIPTBINDINGS_H

#include <cstddef>

#include "engine/core/HX2DErrorCodes.h"

class MGGame;

// The game's Lua globals live in game/script, above the game object: the program installs the two binding tables
// at start-up, and the game runs them while it prepares a level (all its globals) and before the save file or the
// new-game script runs (the constructors rebound to their save-state appliers). Null: nothing is bound. The
// bestiary's page list is made there too (the pages the quests open): the frame counts it through the third.
struct MGScriptBindings {
  ErrorCodeID (*pfnBindLuaFunctions)(MGGame* pGame) = nullptr;
  ErrorCodeID (*pfnBindSaveLoaders)(MGGame* pGame) = nullptr;
  // The number of bestiary pages the player may open now; null: no bestiary.
  size_t (*pfnCountBestiaryPages)(MGGame* pGame) = nullptr;
};
MGScriptBindings& GetScriptBindings();

#endif // GAME_PLAY_MGSCRIPTBINDINGS_H
