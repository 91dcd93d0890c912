// The information panel on a manual clock: the slides, the pause between messages and the order the queues are
// served in, the rules for repeated messages, the composed texts and the panel's buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGInformationWindow.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/UiTestSupport.h"
#include "support/EngineFixture.h"

namespace {

using Kind = MGInformationWindowType;

class InformationWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MGSettings::CreateInstance();
    MGSettings::ResetDisplayForTests();
    MGGame::CreateInstance();
    MGGame::GetInstance()->SetGameState(GameState::PLAYING);
    TWindowManager::GetInstance()->AddWindowType("InformationWindow", MGInformationWindow::Factory);
    Script()->DoLuaString("G_interval_time = 2");
    m_pPanel = Open();
    ASSERT_NE(m_pPanel, nullptr);
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    MGGame::DestroyInstance();
    MGSettings::DestroyInstance();
    EngineTest::TearDown();
  }

  // A panel 300 wide, hidden at y 800 and shown at y 600, sliding in one second.
  MGInformationWindow* Open() {
    str sButtons;
    for (const char* pName : {"view", "ignore", "yes", "no", "ok", "next", "skip"})
      sButtons += lw::Format(", { type = 'Button', name = '%s' }", pName);
    WriteUserFile("user:ui/info.lua",
                  "return { type = 'Window', name = 'top', { type = 'InformationWindow', name = 'info', x = 0, "
                  "y = 800, w = 300, h = 100, y_displayed = 600, transition_time = 1, "
                  "{ type = 'Image', name = 'information_vignette' }, "
                  "{ type = 'Text', name = 'information_dialog', translate = false }" + sButtons + " } }");
    if (!TWindowManager::GetInstance()->DoModal("user:ui/info.lua")) return nullptr;
    return MGFindChild<MGInformationWindow>(TWindowManager::GetInstance()->GetTopModalWindow(), "info");
  }

  bool Shown(const char* pButton) {
    TButton* p = MGFindChild<TButton>(m_pPanel, pButton);
    return p && p->IsEnabled();
  }

  // Shown, then hidden and through the slide-out, up to the end of the pause.
  void ShowAndHide() {
    m_pPanel->Tick(1000.f);
    m_pPanel->HideInformation();
    m_pPanel->Tick(1000.f);  // slid out
    m_pPanel->Tick(0.f);     // the pause starts
    m_pPanel->Tick(2000.f);  // and ends
  }

  static str Label(const str& sKey) { return MGLabels::Get(sKey, ""); }

  MGInformationWindow* m_pPanel = nullptr;
};

} // namespace

TEST_F(InformationWindowTest, AMessageSlidesInAndTheNextWaitsForTheSlideOutAndThePause) {
  ASSERT_EQ(m_pPanel->DisplayInformation("first", "img", "", 0, "", false), 0);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn);
  EXPECT_TRUE(Shown("ok"));
  EXPECT_FALSE(Shown("view"));
  m_pPanel->Tick(500.f);
  EXPECT_EQ(m_pPanel->GetWindowRect().top, 700);
  EXPECT_EQ(m_pPanel->GetWindowRect().left, MGSettings::GetScreenWidth() / 2 - 150);

  // The slide-in waits while the game is not playing; the slide-out does not.
  MGGame::GetInstance()->SetGameState(GameState::MAP);
  m_pPanel->Tick(5000.f);
  EXPECT_EQ(m_pPanel->GetWindowRect().top, 700);
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  m_pPanel->Tick(500.f);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kShown);
  EXPECT_EQ(m_pPanel->GetWindowRect().top, 600);

  ASSERT_EQ(m_pPanel->DisplayInformation("second", "img", "", 0, "", false), 0);
  EXPECT_EQ(m_pPanel->GetQueueSize(Kind::NORMAL), 1u);
  m_pPanel->HideInformation();
  MGGame::GetInstance()->SetGameState(GameState::MAP);
  m_pPanel->Tick(250.f);
  EXPECT_EQ(m_pPanel->GetWindowRect().top, 650);
  m_pPanel->Tick(750.f);
  EXPECT_EQ(m_pPanel->GetWindowRect().top, 800);
  MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  m_pPanel->Tick(0.f);     // the pause starts
  m_pPanel->Tick(1999.f);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingOut);
  m_pPanel->Tick(1.f);     // ends
  m_pPanel->Tick(0.f);     // and the waiting message comes
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn);
  EXPECT_EQ(m_pPanel->GetShownText(), Label("second"));
  EXPECT_EQ(m_pPanel->GetQueueSize(Kind::NORMAL), 0u);
}

TEST_F(InformationWindowTest, OneQueuedMessageIsServedPerPauseChoiceFirst) {
  ASSERT_EQ(m_pPanel->DisplayInformation("busy", "img", "", 0, "", false), 0);
  m_pPanel->DisplayInformation("normal", "img", "", 0, "", false);
  m_pPanel->DisplayButtonInformation("button", "img", 1.f, 2.f, "", 0, "", false);
  m_pPanel->DisplayTutoInformation("tuto", "img", "", false);
  m_pPanel->DisplayReportInformation("report", "img", 1.f, 2.f, "q_report", 0, -1.f, false);
  m_pPanel->DisplayChoiceWindow("choice", "img", "yes_fn", "no_fn", false);
  const char* const kOrder[] = {"choice", "q_report", "tuto", "button", "normal"};
  for (const char* pExpected : kOrder) {
    ShowAndHide();
    m_pPanel->Tick(0.f);
    ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn) << pExpected;
    EXPECT_NE(m_pPanel->GetShownText().find(pExpected), str::npos) << m_pPanel->GetShownText();
  }
  ShowAndHide();
  m_pPanel->Tick(0.f);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kHidden);
}

TEST_F(InformationWindowTest, RepeatsAreQueuedOnceAndConflictsAreReportedButKept) {
  ASSERT_EQ(m_pPanel->DisplayInformation("shown", "img", "", 0, "", false), 0);
  m_pPanel->DisplayInformation("shown", "img", "", 0, "", false);  // the shown one: nothing queued
  m_pPanel->DisplayInformation("again", "img", "", 0, "", false);
  m_pPanel->DisplayInformation("again", "other_img", "", 0, "", true);  // image and save flag are not compared
  EXPECT_EQ(m_pPanel->GetQueueSize(Kind::NORMAL), 1u);
  EXPECT_EQ(ReadLog().find("m_sBufferQuestName"), str::npos);

  m_pPanel->DisplayInformation("a", "img", "q", 0, "cb1", false);
  m_pPanel->DisplayInformation("b", "img", "q", 0, "cb2", false);  // the same quest, another callback
  EXPECT_EQ(m_pPanel->GetQueueSize(Kind::NORMAL), 3u);
  EXPECT_NE(ReadLog().find("m_sBufferQuestName != InfParams.m_sBufferQuestName || m_sBufferCallback == "
                           "InfParams.m_sBufferCallback"),
            str::npos);

  // Tutorial and choice messages are always queued.
  m_pPanel->DisplayTutoInformation("t", "img", "", false);
  m_pPanel->DisplayTutoInformation("t", "img", "", false);
  EXPECT_EQ(m_pPanel->GetQueueSize(Kind::TUTO), 2u);
}

TEST_F(InformationWindowTest, EmptyTextOrImageIsRefusedAndNothingQueued) {
  EXPECT_EQ(m_pPanel->DisplayInformation("", "img", "", 0, "", false), 1);
  EXPECT_EQ(m_pPanel->DisplayChoiceWindow("t", "", "", "", false), 1);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kHidden);
  EXPECT_NE(ReadLog().find("sText != \"\" && sImage != \"\""), str::npos);
  // A report is not tested.
  EXPECT_EQ(m_pPanel->DisplayReportInformation("", "", 0.f, 0.f, "q", 0, 10.f, false), 0);
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn);
}

TEST_F(InformationWindowTest, TextsAreComposedByKind) {
  struct Row {
    Kind eKind;
    const char* pQuest;
    int iGain;
    float fPercent;
    str sExpected;
  };
  const Row kRows[] = {
      {Kind::NORMAL, "", 5, 0.f, Label("txt")},
      {Kind::NORMAL, "q", 0, 0.f, Label("txt") + " : " + Label("q")},
      {Kind::NORMAL, "q", 5, 0.f, Label("txt") + " : " + Label("q") + "\n\n" + Label("quest_faerie_gain") + " : +5"},
      {Kind::BUTTON, "q", -3, 0.f, Label("txt") + " : " + Label("q") + "\n\n" + Label("quest_faerie_gain") + " : +-3"},
      {Kind::REPORT, "q", 0, 37.6f, Label("q") + " : 38 %"},
      {Kind::REPORT, "q", 0, -1.f, Label("q")},
      {Kind::REPORT, "q", 0, NAN, Label("q")},
      {Kind::REPORT, "q", 7, -2.f, Label("txt") + " : " + Label("q") + "\n\n" + Label("quest_faerie_gain") + " : 7"},
      {Kind::TUTO, "", 0, 0.f, "txt"},
      {Kind::CHOICE, "", 0, 0.f, Label("txt")},
  };
  for (const Row& row : kRows) {
    TWindowManager::GetInstance()->DestroyAllWindows();
    m_pPanel = Open();
    ASSERT_NE(m_pPanel, nullptr);
    switch (row.eKind) {
      case Kind::NORMAL: m_pPanel->DisplayInformation("txt", "img", row.pQuest, row.iGain, "", false); break;
      case Kind::BUTTON:
        m_pPanel->DisplayButtonInformation("txt", "img", 0.f, 0.f, row.pQuest, row.iGain, "", false);
        break;
      case Kind::REPORT:
        m_pPanel->DisplayReportInformation("txt", "img", 0.f, 0.f, row.pQuest, row.iGain, row.fPercent, false);
        break;
      case Kind::TUTO: m_pPanel->DisplayTutoInformation("txt", "img", "", false); break;
      case Kind::CHOICE: m_pPanel->DisplayChoiceWindow("txt", "img", "", "", false); break;
    }
    EXPECT_EQ(m_pPanel->GetShownText(), row.sExpected) << static_cast<int>(row.eKind) << " " << row.fPercent;
  }
}

TEST_F(InformationWindowTest, TheViewButtonMovesTheCameraOnceAndTheCallbacksRun) {
  Script()->DoLuaString("gCalls = '' function yes_fn() gCalls = gCalls .. 'y' end "
                        "function no_fn() gCalls = gCalls .. 'n' end");
  m_pPanel->DisplayButtonInformation("txt", "img", 10.f, 20.f, "q", 0, "yes_fn", false);
  EXPECT_TRUE(Shown("view"));
  EXPECT_TRUE(Shown("ignore"));
  EXPECT_FALSE(Shown("ok"));
  m_pPanel->InformationWindowAction();
  EXPECT_FALSE(Shown("view"));
  EXPECT_FALSE(Shown("ignore"));
  EXPECT_TRUE(Shown("ok"));
  EXPECT_EQ(m_pPanel->GetCurrent().m_fViewX, MGInformationParams::kNoView);  // a second press does nothing
  EXPECT_EQ(m_pPanel->InformationWindowCallback(), 0);
  EXPECT_EQ(m_pPanel->InformationWindowCallbackNo(), 0);  // no "no" callback on a button message
  EXPECT_EQ(Script()->GetGlobalString("gCalls", ""), "y");

  m_pPanel->HideInformation();
  ShowAndHide();
  m_pPanel->DisplayChoiceWindow("c", "img", "yes_fn", "missing_fn", false);
  m_pPanel->Tick(0.f);
  EXPECT_EQ(m_pPanel->InformationWindowCallbackNo(), 1);  // reported; the panel stays as it was
  EXPECT_NE(ReadLog().find("m_sBufferCallbackNo"), str::npos);
  EXPECT_EQ(m_pPanel->GetCurrentKind(), Kind::CHOICE);
}

TEST_F(InformationWindowTest, ATutorialMessageHoldsTheTutorialUntilHiddenAndAClickRecallsTheLastMessage) {
  m_pPanel->DisplayTutoInformation("step one", "img", "", false);
  EXPECT_TRUE(MGGame::GetInstance()->IsTutoInformationShown());
  m_pPanel->Tick(1000.f);
  EXPECT_TRUE(MGGame::GetInstance()->IsTutoInformationShown());
  ShowAndHide();
  EXPECT_FALSE(MGGame::GetInstance()->IsTutoInformationShown());

  // A button message is not recalled: the last tutorial, normal or choice message is.
  m_pPanel->Tick(0.f);
  m_pPanel->DisplayButtonInformation("button", "img", 0.f, 0.f, "", 0, "", false);
  ShowAndHide();
  m_pPanel->Tick(0.f);
  ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kHidden);
  m_pPanel->OnMouseDown(TPoint(1, 1));
  EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn);
  EXPECT_EQ(m_pPanel->GetShownText(), "step one");
}
