#ifndef TESTS_GAME_PLAY_WITHTHEGAME_H
#define TESTS_GAME_PLAY_WITHTHEGAME_H

#include "engine/render/HX2DRenderableObject.h"
#include "game/play/MGGame.h"

// A fixture of the world's tests (tests/game/world/DecorFixture.h and those built on it) played with the real game
// object: the game makes the world, its services and its tuning, and is the running game, for the tests of the
// game itself and of what sits above it (the pointer, the Lua bindings). The world's quadtree is the test's.
template <class TWorldFixture>
class WithTheGame : public TWorldFixture {
 protected:
  void OpenWorld() override { MGGame::CreateInstance(); }
  void CloseWorld() override { MGGame::DestroyInstance(); }
  void SetWorldQuadTree(HX2DRenderableObject::QuadTree* pTree) override {
    if (MGGame* pGame = MGGame::GetInstance()) pGame->*GameAccess::QuadTreeMember() = pTree;
  }
  void InstallQuestInterface(MGIQuestInterface* pInterface) override {
    if (MGGame* pGame = MGGame::GetInstance()) pGame->SetQuestInterface(pInterface);
  }

 private:
  // The game makes its quadtree while it loads a level.
  struct GameAccess : MGGame {
    static HX2DRenderableObject::QuadTree* MGGame::*QuadTreeMember() { return &GameAccess::m_pQuadTree; }
  };
};

#endif // TESTS_GAME_PLAY_WITHTHEGAME_H
