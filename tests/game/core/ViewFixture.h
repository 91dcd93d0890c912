#ifndef TESTS_GAME_CORE_VIEWFIXTURE_H
#define TESTS_GAME_CORE_VIEWFIXTURE_H

#include <memory>

#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "tests/game/core/SettingsFixture.h"

// A game object whose world index and selection a test sets itself.
class TestGame : public MGGame {
 public:
  void SetQuadTree(HX2DRenderableObject::QuadTree* pTree) { m_pQuadTree = pTree; }
  void SetSelectedSprite(HX2DRenderableObject* pObject) { m_pSelectedSprite = pObject; }
  void SetState(GameState eState) { m_eGameState = eState; }
};

// A bottom HUD of a given height.
class TestHUD : public MGIBottomHUD {
 public:
  explicit TestHUD(int iHeight) : m_iHeight(iHeight) {}
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return m_iHeight; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }

 private:
  int m_iHeight;
};

// A game's world on a 1024 x 768 screen: the game object (made first, since a game makes the world's singletons
// it owns), then whatever of them it did not make: the registry with every class, the background, the walkable
// areas and the effects. The game is the program's one game object, or a TestGame the test drives itself.
class ViewTest : public SettingsTest {
 protected:
  enum class Game { kInstance, kTest };
  explicit ViewTest(Game eGame = Game::kInstance) : m_eGame(eGame) {}

  void SetUp() override {
    SettingsTest::SetUp();
    SetTestScreen(m_pBackend, 1024, 768);
    ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
    ASSERT_EQ(MGSettings::GetScreenHeight(), 768);
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s + "\n"; });

    if (m_eGame == Game::kTest) {
      m_pTestGame = std::make_unique<TestGame>();
      m_pGame = m_pTestGame.get();
    } else {
      m_pGame = MGGame::CreateInstance();
    }
    if (!HX2DObjectManager::IsCreated()) HX2DObjectManager::CreateInstance();
    for (const Class::Registration& r : Class::kRegistrations) {
      if (!HX2DObjectManager::IsClassRegistered(r.id)) {
        ASSERT_EQ(HX2DObjectManager::RegisterClass(r.id, r.name), 0);
      }
    }
    if (!MGBackground::IsCreated()) MGBackground::CreateInstance();
    if (!MGGraph::IsCreated()) MGGraph::CreateInstance();
    if (!HX2DFxManager::IsCreated()) HX2DFxManager::CreateInstance();
    m_pBackground = MGBackground::GetInstance();
  }

  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    if (m_pTestGame) {
      m_pTestGame->SetQuadTree(nullptr);
      m_pTestGame->SetSelectedSprite(nullptr);
      m_pTestGame.reset();
    } else {
      MGGame::DestroyInstance();
    }
    if (HX2DFxManager::IsCreated()) HX2DFxManager::DestroyInstance();
    if (MGGraph::IsCreated()) MGGraph::DestroyInstance();
    if (MGBackground::IsCreated()) MGBackground::DestroyInstance();
    if (HX2DObjectManager::IsCreated()) HX2DObjectManager::DestroyInstance();
    lw::SetScriptErrorSink({});
    SettingsTest::TearDown();
  }

  // Where the world origin is on screen.
  TVec2 Translation() { return m_pBackground->GetImage()->GetSprite()->GetPosition(); }
  // Puts the world point (x, y) at the top-left corner of the screen.
  void ShowFromTopLeft(float fX, float fY) { m_pBackground->SetViewPoint(fX + 512.f, fY + 256.f); }

  int ErrorCount(int id) {
    str sLog = ReadLog(), sNeedle = "ERROR ( ID : " + std::to_string(id) + " )";
    int n = 0;
    for (size_t pos = sLog.find(sNeedle); pos != str::npos; pos = sLog.find(sNeedle, pos + 1)) ++n;
    return n;
  }
  bool ErrorReported() { return HX2DErrorCodeManager::GetInstance()->m_bErrorReported; }

  Game m_eGame;
  MGGame* m_pGame = nullptr;
  std::unique_ptr<TestGame> m_pTestGame;
  MGBackground* m_pBackground = nullptr;
  str m_sScriptErrors;
};

#endif // TESTS_GAME_CORE_VIEWFIXTURE_H
