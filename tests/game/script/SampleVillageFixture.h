#ifndef TESTS_GAME_SCRIPT_SAMPLEVILLAGEFIXTURE_H
#define TESTS_GAME_SCRIPT_SAMPLEVILLAGEFIXTURE_H

#include <gtest/gtest.h>

#include "engine/core/HX2DRandomGenerator.h"
#include "game/core/MGSettings.h"
#include "game/play/MGScriptBindings.h"
#include "game/script/MGBindGame.h"
#include "game/script/MGSaveReader.h"
#include "sdk/core/TRandom.h"
#include "sdk/storage/Paths.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/script/SampleNewGame.h"

// A game of the sample village as the program makes one for a new player: the game's Lua bindings and tuning, the
// random draws from a fixed seed, a fresh tribe and a new game, ready for LoadNewGame. With bTestScreen the player's
// screen is 1024 x 768 from the start (what "on screen" and the pointer's points are measured against).
class SampleVillageTest : public GameTest {
 protected:
  explicit SampleVillageTest(const char* sTribe = "Villagers", bool bTestScreen = false)
      : m_sTribe(sTribe), m_bTestScreen(bTestScreen) {}

  void SetUp() override {
    GameTest::SetUp();
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    MGInstallGameBindings();
    GetScriptBindings().pfnBeginSaveRun = &MGBeginSaveRun;
    ASSERT_TRUE(Script()->RunScript("config/game_tweak.cfg"));
    if (!g_pRandom) InitRandomGenerator();
    g_pRandom->Seed(20261215);
    Settings()->CreateNewTribe(m_sTribe);
    if (m_bTestScreen) SetTestScreen(m_pBackend, 1024, 768);
    NewGame();
  }
  void TearDown() override {
    MGGame::DestroyInstance();
    GetScriptBindings() = MGScriptBindings();
    MGSettings::ResetDisplayForTests();
    GameTest::TearDown();
  }

  // The stages of a new game, from the game's preparation to the first rendering list; sLevelAddition as
  // LoadSampleNewGame takes it.
  void LoadNewGame(const str& sLevelAddition = "") {
    ASSERT_NO_FATAL_FAILURE(LoadSampleNewGame(m_pGame, Script(), [this] { return ReadLog(); }, sLevelAddition));
  }

 private:
  const char* m_sTribe;
  bool m_bTestScreen;
};

#endif // TESTS_GAME_SCRIPT_SAMPLEVILLAGEFIXTURE_H
