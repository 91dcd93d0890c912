#ifndef TESTS_GAME_WORLD_VIEWFIXTURE_H
#define TESTS_GAME_WORLD_VIEWFIXTURE_H

#include <memory>

#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/world/MGBackground.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/game/world/WorldFixture.h"

// A bottom HUD of a given height.
class TestHUD : public MGIBottomHUD {
 public:
  explicit TestHUD(int iHeight) : m_iHeight(iHeight) {}
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return m_iHeight; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  ErrorCodeID AddInterfaceFX(const str&, int, int) override { return 0; }
  void HighlightText(const str&, float) override {}
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }

 private:
  int m_iHeight;
};

// A game's world on a 1024 x 768 screen: the world (a game's without the game, TestWorld, or the real game for the
// tests of the layers above: OpenWorld), then whatever of it the world did not make: the registry with every class,
// the background, the walkable areas and the effects.
class ViewTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    SetTestScreen(m_pBackend, 1024, 768);
    ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
    ASSERT_EQ(MGSettings::GetScreenHeight(), 768);
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s + "\n"; });

    OpenWorld();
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
    CloseWorld();
    if (HX2DFxManager::IsCreated()) HX2DFxManager::DestroyInstance();
    if (MGGraph::IsCreated()) MGGraph::DestroyInstance();
    if (MGBackground::IsCreated()) MGBackground::DestroyInstance();
    if (HX2DObjectManager::IsCreated()) HX2DObjectManager::DestroyInstance();
    lw::SetScriptErrorSink({});
    SettingsTest::TearDown();
  }

  virtual void OpenWorld() { m_pWorld = std::make_unique<TestWorld>(); }
  virtual void CloseWorld() { m_pWorld.reset(); }
  // The bottom HUD the world's objects find (null: none).
  virtual void InstallBottomHUD(MGIBottomHUD* pHUD) {
    if (m_pWorld) m_pWorld->m_Game.m_pBottomHUD = pHUD;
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
  bool ErrorReported() { return HX2DErrorCodeManager::GetInstance()->IsErrorReported(); }

  std::unique_ptr<TestWorld> m_pWorld;
  MGBackground* m_pBackground = nullptr;
  str m_sScriptErrors;
};

#endif // TESTS_GAME_WORLD_VIEWFIXTURE_H
