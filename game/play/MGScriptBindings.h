#ifndef GAME_PLAY_MGSCRIPTBINDINGS_H
#define GAME_PLAY_MGSCRIPTBINDINGS_H

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class MGGame;

// The player's save being run a part at a time, so that a large village's loading keeps its frames short. A run
// let go before its end lets go of what it holds; what its blocks built goes with the game.
class MGISaveRun {
public:
  virtual ~MGISaveRun() = default;
  // Runs the save on until it has run whole (bDone) or, after one of its blocks, fnHasTimeLeft says the frame's
  // share is spent (empty: the whole save at once). The first failure is reported and returned, and ends the run.
  virtual ErrorCodeID Continue(const std::function<bool()>& fnHasTimeLeft, bool& bDone) = 0;
};

// The game's Lua globals live in game/script, above the game object: the program installs the two binding functions
// at start-up, and the game runs them while it prepares a level (all its globals) and before the save file or the
// new-game script runs (the constructors rebound to their save-state appliers). Null: nothing is bound.
// The save file is player-writable: it is run by the program's save runner, which gives it only the names a save
// calls (filled in by the program at start-up); pfnBeginSaveRun reads and compiles it and gives the run to go on
// with, or reports why it cannot. Null: no save can be continued (MGGame::Load refuses, reported).
// The bestiary's page list is made there too (the pages the quests open): the frame counts it through the last.
struct MGScriptBindings {
  ErrorCodeID (*pfnBindLuaFunctions)(MGGame* pGame) = nullptr;
  ErrorCodeID (*pfnBindSaveLoaders)(MGGame* pGame) = nullptr;
  ErrorCodeID (*pfnBeginSaveRun)(MGGame* pGame, const str& sFileName, std::unique_ptr<MGISaveRun>& pRun) = nullptr;
  // The number of bestiary pages the player may open now; null: no bestiary.
  size_t (*pfnCountBestiaryPages)(MGGame* pGame) = nullptr;
};
MGScriptBindings& GetScriptBindings();

#endif // GAME_PLAY_MGSCRIPTBINDINGS_H
