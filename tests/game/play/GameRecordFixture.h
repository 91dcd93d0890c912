#ifndef TESTS_GAME_PLAY_GAMERECORDFIXTURE_H
#define TESTS_GAME_PLAY_GAMERECORDFIXTURE_H

#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGHost.h"
#include "game/play/MGGame.h"
#include "game/world/MGBackground.h"
#include "sdk/script/TLuaTable.h"
#include "support/EngineFixture.h"

// What a game asks of the game window, remembered.
class GameRecordHost : public MGHost {
 public:
  void SetGameWindowError() override { ++m_iGameWindowErrors; }
  void SetGameInputDisabled(bool bDisabled) override {
    m_bInputDisabled = bDisabled;
    ++m_iInputCalls;
  }
  bool IsGameInputDisabled() override { return m_bInputDisabled; }

  int m_iGameWindowErrors = 0;
  bool m_bInputDisabled = false;
  int m_iInputCalls = 0;
};

// One game object as the game window makes it, with the engine singletons, the registry of objects and the
// background it reads (made here only when the game does not make them itself), and a host that stands for the game
// window.
class GameRecordTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MGHost::Set(&m_Host);
    m_pGame = MGGame::CreateInstance();
    if (!HX2DObjectManager::IsCreated()) m_bOwnObjectManager = HX2DObjectManager::CreateInstance() != nullptr;
    if (!MGBackground::IsCreated()) m_bOwnBackground = MGBackground::CreateInstance() != nullptr;
    for (const Class::Registration& registration : Class::kRegistrations) {
      if (!HX2DObjectManager::IsClassRegistered(registration.id)) {
        HX2DObjectManager::RegisterClass(registration.id, registration.name);
      }
    }
  }

  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    if (m_bOwnBackground) MGBackground::DestroyInstance();
    if (m_bOwnObjectManager) HX2DObjectManager::DestroyInstance();
    MGGame::DestroyInstance();
    m_pGame = nullptr;
    TLuaTable::FlushDeferred();
    MGHost::Set(nullptr);
    EngineTest::TearDown();
  }

  // The table a Lua expression gives, owned by the caller (null when it is not a table).
  std::unique_ptr<TLuaTable> LuaTable(const str& sExpression) {
    Script()->DoLuaString("gTestTable = " + sExpression);
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gTestTable"));
  }

  MGGame* m_pGame = nullptr;
  GameRecordHost m_Host;

 private:
  bool m_bOwnObjectManager = false;
  bool m_bOwnBackground = false;
};

#endif // TESTS_GAME_PLAY_GAMERECORDFIXTURE_H
