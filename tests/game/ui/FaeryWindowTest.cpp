// The guide faery on the manual clock: her courses and arrivals, the wait between wanderings, fleeing the pointer,
// her save block back through the constructor, and the bad tables and values she refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <lua5.1/lua.hpp>
#include <memory>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGInformationWindow.h"
#include "game/world/MGAnimatedFaery.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

class ErrorCountingHost : public MGHost {
 public:
  void SetGameWindowError() override { ++m_iErrors; }
  int m_iErrors = 0;
};

class FaeryWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitRandomGenerator();
    g_pRandom->Seed(20261215);
    MGSettings::CreateInstance();
    MGSettings::ResetDisplayForTests();
    MGSettings::SetScreenSizeForTests(1024, 768);
    MGGame::CreateInstance();
    Game()->SetGameState(GameState::PLAYING);
    TWindowManager::GetInstance()->AddWindowType("FaeryWindow", MGFaeryWindow::Factory);
    Script()->DoLuaString("faery_flying_speed = 120 faery_flying_speed_when_mouse_on = 400 gArrived = 0 "
                          "function F() gArrived = gArrived + 1 end");
    WriteUserFile("user:ui/faery.lua",
                  "return { type = 'Window', name = 'top', { type = 'FaeryWindow', name = 'fw', w = 1024, h = 768 } }");
    ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/faery.lua"));
    m_pFaery = MGFaeryWindow::GetInstance();
    ASSERT_NE(m_pFaery, nullptr);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    MGGame::DestroyInstance();
    MGSettings::DestroyInstance();
    ReleaseRandomGenerator();
    EngineTest::TearDown();
  }

  MGGame* Game() { return MGGame::GetInstance(); }

  // The description of a Faery{} table written in Lua.
  ErrorCodeID Load(const str& sTable, MGFaeryWindowDesc& desc) {
    Script()->DoLuaString("gFaeryTable = " + sTable);
    std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gFaeryTable"));
    return MGFaeryWindow::LoadFromLua(pTable.get(), &desc);
  }
  void CreateFrom(const str& sTable) {
    MGFaeryWindowDesc desc;
    ASSERT_EQ(Load(sTable, desc), 0);
    ASSERT_EQ(m_pFaery->Create(desc), 0);
  }
  void Run(float fMs, float fStep = 33.f) {
    for (float t = 0.f; t < fMs; t += fStep) m_pFaery->Update(fStep);
  }

  MGFaeryWindow* m_pFaery = nullptr;
};

} // namespace

TEST_F(FaeryWindowTest, BeforeTheConstructorSheNeitherMovesNorIsTheGamesFaery) {
  EXPECT_FALSE(m_pFaery->IsCreated());
  m_pFaery->SetPositionScreen(0, 0, 200.f, "F");
  Run(5000.f);
  EXPECT_EQ(m_pFaery->GetPosition(), TVec2(50.f, 200.f));
  EXPECT_EQ(Game()->GetFaeryWindow(), nullptr);
}

TEST_F(FaeryWindowTest, DefaultsAndTheWaitBeforeSheWandersAtLeastFiftyPixelsInside) {
  CreateFrom("{}");
  EXPECT_EQ(m_pFaery->GetName(), "Faery");
  EXPECT_EQ(Game()->GetFaeryWindow(), m_pFaery);
  EXPECT_EQ(m_pFaery->GetPosition(), TVec2(50.f, 200.f));
  EXPECT_EQ(m_pFaery->GetSpeed(), 100.f);
  EXPECT_TRUE(m_pFaery->GetWaypoints().empty());
  EXPECT_EQ(m_pFaery->GetWindowWidth(), MGSettings::GetScreenWidth());
  m_pFaery->Update(10.f);
  ASSERT_TRUE(m_pFaery->IsWaitTimerRunning());
  const float fWait = m_pFaery->GetWaitTimeLeft() + 0.01f;
  EXPECT_GE(fWait, 10.f - 0.05f);
  EXPECT_LE(fWait, 20.f);
  // Nothing before the wait is over, one point then.
  Run((fWait - 0.5f) * 1000.f, 100.f);
  EXPECT_TRUE(m_pFaery->GetWaypoints().empty());
  Run(1000.f, 100.f);
  ASSERT_FALSE(m_pFaery->GetWaypoints().empty());
  const TVec2 v = m_pFaery->GetWaypoints().front();
  EXPECT_GE(v.x, 50.f);
  EXPECT_LE(v.x, MGSettings::GetScreenWidth() - 50.f);
  EXPECT_GE(v.y, 50.f);
  EXPECT_LE(v.y, MGSettings::GetScreenHeight() - 50.f);
}

TEST_F(FaeryWindowTest, ACourseArrivesExactlyCallsItsFunctionOnceAndTakesTheNormalSpeed) {
  CreateFrom("{ positionX = 100, positionY = 100 }");
  m_pFaery->SetPositionScreen(0, 0, 200.f, "F");
  const TVec2 vCentre(MGSettings::GetScreenWidth() / 2, MGSettings::GetScreenHeight() / 2);
  ASSERT_EQ(m_pFaery->GetWaypoints().front(), vCentre);
  EXPECT_EQ(m_pFaery->GetSpeed(), 200.f);
  // A 33 ms step at 200 px/s is 6.6 px: the last one would pass the centre and lands on it instead.
  Run(10000.f);
  EXPECT_EQ(m_pFaery->GetPosition(), vCentre);
  EXPECT_EQ(EvalNumber("gArrived"), 1);
  EXPECT_EQ(m_pFaery->GetSpeed(), 120.f);
  EXPECT_EQ(m_pFaery->GetEndMoveCallback(), "");
  // A second course to the same point (d = 0) arrives at once, with no direction and no second call.
  m_pFaery->SetPositionPoint(0, 0, 50.f);
  m_pFaery->SetPositionScreen(0, 0, 200.f, "");
  m_pFaery->Update(33.f);
  EXPECT_EQ(m_pFaery->GetPosition(), vCentre);
  EXPECT_TRUE(std::isfinite(m_pFaery->GetFaery()->GetDirection().x));
  EXPECT_EQ(EvalNumber("gArrived"), 1);
}

TEST_F(FaeryWindowTest, WhatHoldsHerStill) {
  struct Row {
    const char* pWhat;
    GameState eState;
    bool bWait;
    bool bMoves;
  };
  const Row kRows[] = {
      {"playing", GameState::PLAYING, false, true},
      {"paused", GameState::PAUSED, false, false},
      {"waiting but on a course", GameState::PLAYING, true, true},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pWhat);
    CreateFrom("{ positionX = 100, positionY = 100 }");
    m_pFaery->SetWait(row.bWait);
    Game()->SetGameState(row.eState);
    m_pFaery->SetPositionScreen(0, 0, 200.f, "");
    Run(330.f);
    EXPECT_EQ(m_pFaery->GetPosition() != TVec2(100.f, 100.f), row.bMoves);
    EXPECT_EQ(m_pFaery->GetWaypoints().size(), 1u);
    Game()->SetGameState(GameState::PLAYING);
  }
}

TEST_F(FaeryWindowTest, WaitingSheNeitherWandersFleesNorPerches) {
  CreateFrom("{ positionX = 300, positionY = 300, wait_enable = true }");
  EXPECT_TRUE(m_pFaery->IsWaitEnabled());
  Run(25000.f, 100.f);
  EXPECT_TRUE(m_pFaery->GetWaypoints().empty());
  EXPECT_EQ(m_pFaery->GetPosition(), TVec2(300.f, 300.f));
  const float fSpeed = m_pFaery->GetSpeed();
  m_pFaery->OnMouseMove(TPoint(300, 300));
  EXPECT_TRUE(m_pFaery->GetWaypoints().empty());
  EXPECT_EQ(m_pFaery->GetSpeed(), fSpeed);
}

TEST_F(FaeryWindowTest, SheFliesToPerchOnThePanelWhileItShowsAMessage) {
  CreateFrom("{ positionX = 300, positionY = 300, speed = 400 }");
  // A panel 300 wide, shown at y 600 in the middle of the screen.
  TWindowManager::GetInstance()->AddWindowType("InformationWindow", MGInformationWindow::Factory);
  str sButtons;
  for (const char* pName : {"view", "ignore", "yes", "no", "ok", "next", "skip"})
    sButtons += lw::Format(", { type = 'Button', name = '%s' }", pName);
  WriteUserFile("user:ui/info.lua",
                "return { type = 'Window', name = 'panel', { type = 'InformationWindow', name = 'info', x = 0, "
                "y = 800, w = 300, h = 100, y_displayed = 600, transition_time = 1, "
                "{ type = 'Image', name = 'information_vignette' }, "
                "{ type = 'Text', name = 'information_dialog', translate = false }" + sButtons + " } }");
  ASSERT_TRUE(TWindowManager::GetInstance()->DoModal("user:ui/info.lua"));
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  ASSERT_NE(pPanel, nullptr);
  // Hidden: she has no course to it.
  Run(100.f);
  EXPECT_TRUE(m_pFaery->GetWaypoints().empty());
  ASSERT_EQ(pPanel->DisplayInformation("message", "img", "", 0, "", false), 0);
  pPanel->Tick(1000.f);
  ASSERT_EQ(pPanel->GetState(), MGInformationWindow::kShown);
  const TRect rect = pPanel->GetWindowRect();
  const TVec2 vPerch(static_cast<float>(rect.right - 50), static_cast<float>(rect.top));
  m_pFaery->Update(33.f);
  ASSERT_EQ(m_pFaery->GetWaypoints().size(), 1u);
  EXPECT_EQ(m_pFaery->GetWaypoints().front(), vPerch);
  Run(3000.f);
  EXPECT_EQ(m_pFaery->GetPosition(), vPerch);
}

TEST_F(FaeryWindowTest, SheFleesThePointerOnceAndOnlyWhenItIsOnHer) {
  CreateFrom("{ positionX = 300, positionY = 300 }");
  m_pFaery->Update(33.f);
  // Far from her: the pointer goes through to the game.
  EXPECT_FALSE(m_pFaery->OnMouseMove(TPoint(900, 700)));
  EXPECT_FALSE(m_pFaery->HitTest(TPoint(900, 700)));
  if (!m_pFaery->HitTest(TPoint(300, 300))) GTEST_SKIP() << "the faery's picture has no opaque pixel at her centre";
  EXPECT_TRUE(m_pFaery->OnMouseMove(TPoint(300, 300)));
  ASSERT_EQ(m_pFaery->GetWaypoints().size(), 1u);
  const TVec2 vFirst = m_pFaery->GetWaypoints().front();
  EXPECT_EQ(m_pFaery->GetSpeed(), 400.f);
  EXPECT_LE(vFirst.x, MGSettings::GetScreenWidth() - 50.f);
  // Pointing at her again while she flees picks no new point.
  m_pFaery->OnMouseMove(TPoint(300, 300));
  EXPECT_EQ(m_pFaery->GetWaypoints().front(), vFirst);
}

TEST_F(FaeryWindowTest, EffectsFollowHerAndTheFlightEffectSwitchesOnce) {
  CreateFrom("{ positionX = 300, positionY = 300 }");
  m_pFaery->Update(33.f);
  ASSERT_NE(m_pFaery->GetTrailFx(), nullptr);  // she hovers with her trail
  EXPECT_EQ(m_pFaery->GetAppearFx(), nullptr);
  // Back from under a dialog, she appears with a flourish.
  Game()->SetGameState(GameState::TIP_DIALOG);
  m_pFaery->Update(33.f);
  Game()->SetGameState(GameState::PLAYING);
  m_pFaery->Update(33.f);
  ASSERT_NE(m_pFaery->GetAppearFx(), nullptr);
  EXPECT_EQ(m_pFaery->GetAppearFx()->GetOffset(), TVec2(300.f, 300.f));
  EXPECT_EQ(m_pFaery->GetTrailFx()->GetOffset(), TVec2(300.f, 300.f));
  // Fleeing: the flight effect comes, its script told once to emit.
  m_pFaery->SetPositionScreen(300, 300, 400.f, "");
  for (int i = 0; i < 5; ++i) m_pFaery->Update(33.f);
  ASSERT_NE(m_pFaery->GetFleeFx(), nullptr);
  EXPECT_TRUE(m_pFaery->IsFleeFxActive());
  // The switch is a boolean in the effect's own globals.
  const auto FxActive = [&]() {
    TScript* pFxScript = m_pFaery->GetFleeFx()->GetParticleSystem().GetScript();
    if (!pFxScript) return false;
    lua_State* L = pFxScript->GetState();
    lua_getfield(L, LUA_GLOBALSINDEX, "gActive");
    const bool bActive = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return bActive;
  };
  EXPECT_TRUE(FxActive());
  EXPECT_EQ(m_pFaery->GetTrailFx(), nullptr);
  Run(5000.f);
  EXPECT_FALSE(m_pFaery->IsFleeFxActive());
  ASSERT_NE(m_pFaery->GetFleeFx(), nullptr);
  EXPECT_FALSE(FxActive()) << "told to stop emitting";
}

TEST_F(FaeryWindowTest, HiddenUnderTheDialogsThatCoverHer) {
  CreateFrom("{ positionX = 300, positionY = 300 }");
  m_pFaery->Update(33.f);
  ASSERT_TRUE(m_pFaery->GetFaery()->IsVisible());
  for (GameState eState : {GameState::EVENT_DIALOG, GameState::TIP_DIALOG}) {
    Game()->SetGameState(eState);
    m_pFaery->Update(33.f);
    EXPECT_FALSE(m_pFaery->GetFaery()->IsVisible());
    Game()->SetGameState(GameState::PLAYING);
    m_pFaery->Update(33.f);
    EXPECT_TRUE(m_pFaery->GetFaery()->IsVisible());
  }
  Game()->SetTutoDialogShown(true);
  m_pFaery->Update(33.f);
  EXPECT_FALSE(m_pFaery->GetFaery()->IsVisible());
}

TEST_F(FaeryWindowTest, TheSaveBlockComesBackThroughTheConstructor) {
  struct Row {
    const char* pTable;
    const char* pExpected;
  };
  const Row kRows[] = {
      {"{ positionX = 60, positionY = 220, speed = 120 }",
       "positionX = 60.000000,\npositionY = 220.000000,\nspeed = 120.000000,\nwait_enable = false,\n"
       "end_move_callback = \"\",\n"},
      {"{ positionX = 1, positionY = 2, speed = 3, wait_enable = true, end_move_callback = 'a\"b]]', "
       "waypoints = { { positionX = 4, positionY = 5 }, { positionY = 7 } } }",
       "positionX = 1.000000,\npositionY = 2.000000,\nspeed = 3.000000,\nwait_enable = true,\n"
       "end_move_callback = \"a\\\"b]]\",\nwaypoints = \n{{ positionX = 4.000000,\npositionY = 5.000000,\n},\n"
       "{ positionX = 0.000000,\npositionY = 7.000000,\n},\n\n},\n"},
  };
  auto SaveText = [this] {
    str s;
    m_pFaery->AppendSaveText(s);
    return s;
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pTable);
    CreateFrom(row.pTable);
    const str sSaved = SaveText();
    EXPECT_EQ(sSaved, row.pExpected);
    CreateFrom("{" + sSaved + "}");
    EXPECT_EQ(SaveText(), sSaved);
    EXPECT_EQ(m_pFaery->GetName(), "Faery");
  }
}

TEST_F(FaeryWindowTest, BadTablesAndValuesAreRefused) {
  MGFaeryWindowDesc desc;
  EXPECT_EQ(Load("{ waypoints = { 3 } }", desc), 1);
  EXPECT_NE(ReadLog().find("value->IsTable()"), str::npos);
  CreateFrom("{ speed = 150 }");
  // Speeds that are no finite positive number keep the one she has.
  for (float f : {0.f, -5.f, std::nanf(""), INFINITY}) {
    m_pFaery->SetPositionScreen(10, 10, f, "");
    EXPECT_EQ(m_pFaery->GetSpeed(), 150.f);
  }
  // An unknown object leaves her course as it was.
  m_pFaery->SetPositionScreen(10, 10, 150.f, "");
  m_pFaery->SetPositionObject("nobody", 90.f);
  EXPECT_EQ(m_pFaery->GetWaypoints().size(), 1u);
  EXPECT_EQ(m_pFaery->GetSpeed(), 150.f);
  // A failing arrival function is reported and sets the error flag of the game window's work.
  ErrorCountingHost host;
  MGHost::Set(&host);
  m_pFaery->SetPositionScreen(0, 0, 5000.f, "NoSuchFunction");
  Run(1000.f);
  MGHost::Set(nullptr);
  EXPECT_NE(ReadLog().find("HX2DLuaCaller::Call"), str::npos);
  EXPECT_EQ(host.m_iErrors, 1);
}

TEST_F(FaeryWindowTest, HugeSpeedsAndPointsAreRefusedAndNoStepMakesANumberThatIsNone) {
  // Tables a save or a script could hold: each is refused whole.
  const char* const kTables[] = {
      "{ speed = 1e38 }",
      "{ speed = -1 }",
      "{ positionX = 3e38 }",
      "{ positionY = -1e7 }",
      "{ waypoints = { { positionX = -3e38, positionY = 0 } } }",
      "{ waypoints = { { positionX = 10, positionY = 0 / 0 } } }",
  };
  for (const char* sTable : kTables) {
    MGFaeryWindowDesc desc;
    EXPECT_NE(Load(sTable, desc), 0) << sTable;
  }
  CreateFrom("{ speed = 150, positionX = 100, positionY = 100 }");
  // A finite but huge speed keeps the one she has; so does a course far out of any screen.
  m_pFaery->SetPositionScreen(0, 0, 1e38f, "");
  EXPECT_EQ(m_pFaery->GetSpeed(), 150.f);
  m_pFaery->SetPositionScreen(2000000000, 0, 300.f, "F");
  EXPECT_EQ(m_pFaery->GetSpeed(), 150.f);
  EXPECT_EQ(m_pFaery->GetEndMoveCallback(), "");
  EXPECT_EQ(m_pFaery->GetWaypoints().front(), TVec2(512.f, 384.f));
  // A step far longer than the way left (the largest speed over a huge frame) lands her on the point.
  m_pFaery->SetPositionScreen(-400, 300, 1.0e6f, "");
  m_pFaery->Update(3e38f);
  EXPECT_TRUE(std::isfinite(m_pFaery->GetPosition().x) && std::isfinite(m_pFaery->GetPosition().y));
  EXPECT_EQ(m_pFaery->GetPosition(), TVec2(112.f, 684.f));
}

TEST_F(FaeryWindowTest, ABadFlyingSpeedInTheScriptsLeavesHerTheOneSheHas) {
  // Zero would stop her for good, a negative speed send her backwards, a missing one read as zero.
  for (const char* sSpeed : {"faery_flying_speed = 0", "faery_flying_speed = -120", "faery_flying_speed = nil",
                             "faery_flying_speed = 1e300"}) {
    CreateFrom("{ speed = 150, positionX = 100, positionY = 100 }");
    Script()->DoLuaString(sSpeed);
    m_pFaery->SetPositionScreen(0, 0, 200.f, "");
    Run(10000.f);
    EXPECT_EQ(m_pFaery->GetSpeed(), 200.f) << sSpeed;
  }
}

// The speed is read at every arrival (and every frame of a flight home): a bad one is said once, not each time.
TEST_F(FaeryWindowTest, ABadFlyingSpeedIsReportedOnce) {
  CreateFrom("{ speed = 150, positionX = 100, positionY = 100 }");
  Script()->DoLuaString("faery_flying_speed = 0");
  const size_t uStart = ReadLog().size();
  for (int iCourse = 0; iCourse < 3; ++iCourse) {
    m_pFaery->SetPositionScreen(iCourse * 10, 0, 200.f, "");
    Run(10000.f);
    ASSERT_TRUE(m_pFaery->GetWaypoints().empty()) << iCourse;
  }
  const str sLog = ReadLog().substr(uStart);
  const size_t uFound = sLog.find("faery_flying_speed > 0");
  EXPECT_NE(uFound, str::npos) << sLog;
  EXPECT_EQ(uFound, sLog.rfind("faery_flying_speed > 0")) << sLog;
  EXPECT_EQ(m_pFaery->GetSpeed(), 200.f);
}
