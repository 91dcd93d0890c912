#ifndef TESTS_GAME_PLAY_GAMEVIEWFIXTURE_H
#define TESTS_GAME_PLAY_GAMEVIEWFIXTURE_H

#include <memory>

#include "game/play/MGGame.h"
#include "tests/game/world/ViewFixture.h"

// A game object whose world index and selection a test sets itself.
class TestGame : public MGGame {
 public:
  void SetQuadTree(HX2DRenderableObject::QuadTree* pTree) { m_pQuadTree = pTree; }
  void SetSelectedSprite(HX2DRenderableObject* pObject) { m_pSelectedSprite = pObject; }
  void SetState(GameState eState) { m_eGameState = eState; }
};

// The view of a game's world played with a game object (made first, since a game makes the world it owns): the
// program's one game object, or a TestGame the test drives itself.
class GameViewTest : public ViewTest {
 protected:
  enum class Game { kInstance, kTest };
  explicit GameViewTest(Game eGame = Game::kInstance) : m_eGame(eGame) {}

  void OpenWorld() override {
    if (m_eGame == Game::kTest) {
      m_pTestGame = std::make_unique<TestGame>();
      m_pGame = m_pTestGame.get();
    } else {
      m_pGame = MGGame::CreateInstance();
    }
  }
  void CloseWorld() override {
    if (m_pTestGame) {
      m_pTestGame->SetQuadTree(nullptr);
      m_pTestGame->SetSelectedSprite(nullptr);
      m_pTestGame.reset();
    } else {
      MGGame::DestroyInstance();
    }
    m_pGame = nullptr;
  }
  void InstallBottomHUD(MGIBottomHUD* pHUD) override {
    if (m_pGame) m_pGame->SetBottomHUD(pHUD);
  }

  Game m_eGame;
  MGGame* m_pGame = nullptr;
  std::unique_ptr<TestGame> m_pTestGame;
};

#endif // TESTS_GAME_PLAY_GAMEVIEWFIXTURE_H
