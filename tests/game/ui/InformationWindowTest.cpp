// The information panel on a manual clock: the slides, the pause between messages and the order the queues are
// served in, the rules for repeated messages, the composed texts and the panel's buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGInformationWindow.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TStringTable.h"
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

// A runaway script: each new message is compared with every one held, so an unbounded queue costs the square of
// its length. Every queue stops at the size a save keeps, the overflow reported once for the panel.
TEST_F(InformationWindowTest, EveryQueueStopsAtTheSizeASaveKeepsReportedOnce) {
  ASSERT_EQ(m_pPanel->DisplayInformation("busy", "img", "", 0, "", false), 0);
  const size_t uCap = MGSavedInformation::kMaxMessages;
  for (size_t i = 0; i < uCap + 40; ++i) {
    const str sText = lw::Format("m%d", static_cast<int>(i));
    m_pPanel->DisplayInformation(sText, "img", "", 0, "", false);
    m_pPanel->DisplayChoiceWindow(sText, "img", "", "", false);
    m_pPanel->DisplayTutoInformation(sText, "img", "", false);
    m_pPanel->DisplayButtonInformation(sText, "img", 0.f, 0.f, "", 0, "", false);
    m_pPanel->DisplayReportInformation(sText, "img", 0.f, 0.f, "", 0, 1.f, false);
  }
  for (Kind eKind : {Kind::NORMAL, Kind::CHOICE, Kind::TUTO, Kind::BUTTON, Kind::REPORT})
    EXPECT_EQ(m_pPanel->GetQueueSize(eKind), uCap) << static_cast<int>(eKind);
  const str sLog = ReadLog();
  const size_t uFirst = sLog.find("a message queue of the information panel is full");
  EXPECT_NE(uFirst, str::npos);
  EXPECT_EQ(sLog.find("a message queue of the information panel is full", uFirst + 1), str::npos) << "reported once";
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

// A message about a quest is headed by the quest's name and its gain is a value of its own, each joined as the
// player's language joins a label and its value; a report's percentage is written the language's way.
TEST_F(InformationWindowTest, TextsAreComposedByKindInEachLanguage) {
  std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
  str sError;
  ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
  auto pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
  struct Row {
    Kind eKind;
    const char* pQuest;
    int iGain;
    float fPercent;
    const char* sEnglish;
    const char* sFrench;
  };
  const char* const kText = "quest_element_end_text";
  const char* const kQuest = "QE01_strawberries";
  const Row kRows[] = {
      {Kind::NORMAL, "", 5, 0.f, "Done!", "Terminé !"},
      {Kind::NORMAL, kQuest, 0, 0.f, "Done! — Picking strawberries", "Terminé ! — Cueille des fraises"},
      {Kind::NORMAL, kQuest, 5, 0.f, "Done! — Picking strawberries\n\nFaerie gained: +5",
       "Terminé ! — Cueille des fraises\n\nFéerie gagnée : +5"},
      {Kind::BUTTON, kQuest, -3, 0.f, "Done! — Picking strawberries\n\nFaerie gained: +-3",
       "Terminé ! — Cueille des fraises\n\nFéerie gagnée : +-3"},
      {Kind::REPORT, kQuest, 0, 37.6f, "Picking strawberries: 38%", "Cueille des fraises : 38 %"},
      {Kind::REPORT, kQuest, 0, -1.f, "Picking strawberries", "Cueille des fraises"},
      {Kind::REPORT, kQuest, 0, NAN, "Picking strawberries", "Cueille des fraises"},
      {Kind::REPORT, kQuest, 7, -2.f, "Done! — Picking strawberries\n\nFaerie gained: 7",
       "Terminé ! — Cueille des fraises\n\nFéerie gagnée : 7"},
      {Kind::TUTO, "", 0, 0.f, "Done!", "Terminé !"},
      {Kind::CHOICE, "", 0, 0.f, "Done!", "Terminé !"},
  };
  for (const bool bEnglish : {true, false}) {
    ASSERT_TRUE(pPlatform->GetStringTable()->LoadStringTable(bEnglish ? "strings_en.xml" : "strings_fr.xml"));
    for (const Row& row : kRows) {
      TWindowManager::GetInstance()->DestroyAllWindows();
      m_pPanel = Open();
      ASSERT_NE(m_pPanel, nullptr);
      switch (row.eKind) {
        case Kind::NORMAL: m_pPanel->DisplayInformation(kText, "img", row.pQuest, row.iGain, "", false); break;
        case Kind::BUTTON:
          m_pPanel->DisplayButtonInformation(kText, "img", 0.f, 0.f, row.pQuest, row.iGain, "", false);
          break;
        case Kind::REPORT:
          m_pPanel->DisplayReportInformation(kText, "img", 0.f, 0.f, row.pQuest, row.iGain, row.fPercent, false);
          break;
        case Kind::TUTO: m_pPanel->DisplayTutoInformation(kText, "img", "", false); break;
        case Kind::CHOICE: m_pPanel->DisplayChoiceWindow(kText, "img", "", "", false); break;
      }
      EXPECT_EQ(m_pPanel->GetShownText(), bEnglish ? row.sEnglish : row.sFrench)
          << static_cast<int>(row.eKind) << " " << row.fPercent;
    }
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
  // The report names the expression the panel really runs.
  EXPECT_NE(ReadLog().find("HX2DLuaCaller::Call(GameScript(), sCallbackNo)"), str::npos) << ReadLog();
  EXPECT_EQ(ReadLog().find("TWindowManager::GetInstance()->GetScript()"), str::npos);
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

// What the save game keeps: the current message from the moment it slides in, when it is to be kept, the waiting messages
// to be kept (a queue that held anything is there even when none was to be kept), never a report.
TEST_F(InformationWindowTest, TheSnapshotKeepsTheMessageOnItsWayAndWhatIsToBeKept) {
  using Snapshot = MGSavedInformation;
  ASSERT_EQ(m_pPanel->DisplayButtonInformation("found", "img", 12.f, 34.f, "Q_bridge", 5, "OnFound", true), 0);
  // Sliding in: already the current message (a save made now must not lose it, nor its gain and callback).
  Snapshot sliding = m_pPanel->SnapshotForSave();
  ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn);
  ASSERT_TRUE(sliding.m_bHasCurrent);
  EXPECT_EQ(sliding.m_iCurrentType, static_cast<int>(Kind::BUTTON));
  EXPECT_EQ(sliding.m_Current.m_sText, "found");
  EXPECT_EQ(sliding.m_Current.m_iFaerieGain, 5);
  EXPECT_EQ(sliding.m_Current.m_sCallback, "OnFound");
  m_pPanel->Tick(1000.f);
  ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kShown);

  ASSERT_EQ(m_pPanel->DisplayChoiceWindow("ask", "img", "OnYes", "OnNo", true), 0);
  ASSERT_EQ(m_pPanel->DisplayTutoInformation("step", "img", "OnStep", false), 0);
  ASSERT_EQ(m_pPanel->DisplayInformation("kept", "img", "Q_a", 2, "", true), 0);
  ASSERT_EQ(m_pPanel->DisplayInformation("dropped", "img", "Q_b", 0, "", false), 0);
  ASSERT_EQ(m_pPanel->DisplayReportInformation("report", "img", 0.f, 0.f, "Q_a", 0, 40.f, true), 0);

  const Snapshot saved = m_pPanel->SnapshotForSave();
  ASSERT_TRUE(saved.m_bHasCurrent);
  EXPECT_EQ(saved.m_iCurrentType, static_cast<int>(Kind::BUTTON));
  EXPECT_EQ(saved.m_Current.m_sText, "found");
  EXPECT_EQ(saved.m_Current.m_sQuestName, "Q_bridge");
  EXPECT_EQ(saved.m_Current.m_iFaerieGain, 5);
  EXPECT_EQ(saved.m_Current.m_sCallback, "OnFound");
  EXPECT_EQ(saved.m_Current.m_fViewX, 12.f);
  EXPECT_EQ(saved.m_Current.m_fViewY, 34.f);

  ASSERT_TRUE(saved.m_Choice.m_bPresent);
  ASSERT_EQ(saved.m_Choice.m_vEntries.size(), 1u);
  EXPECT_EQ(saved.m_Choice.m_vEntries[0].m_sCallback, "OnYes");
  EXPECT_EQ(saved.m_Choice.m_vEntries[0].m_sCallbackNo, "OnNo");
  // The tutorial step was not to be kept: its queue is there, empty.
  EXPECT_TRUE(saved.m_Tuto.m_bPresent);
  EXPECT_TRUE(saved.m_Tuto.m_vEntries.empty());
  EXPECT_FALSE(saved.m_Button.m_bPresent);
  ASSERT_EQ(saved.m_Normal.m_vEntries.size(), 1u);
  EXPECT_EQ(saved.m_Normal.m_vEntries[0].m_sText, "kept");
  EXPECT_EQ(saved.m_Normal.m_vEntries[0].m_iFaerieGain, 2);

  // Sliding out: the current message goes from the snapshot, the queues stay.
  m_pPanel->HideInformation();
  const Snapshot leaving = m_pPanel->SnapshotForSave();
  EXPECT_FALSE(leaving.m_bHasCurrent);
  EXPECT_EQ(leaving.m_Normal.m_vEntries.size(), 1u);

  // The choice comes next and is kept once shown; then the report, which is not, even flagged.
  auto throughThePause = [this]() {
    m_pPanel->Tick(1000.f);  // slid out
    m_pPanel->Tick(0.f);     // the pause starts
    m_pPanel->Tick(2000.f);  // and runs out
    m_pPanel->Tick(0.f);     // the next message comes
  };
  throughThePause();
  ASSERT_EQ(m_pPanel->GetCurrentKind(), Kind::CHOICE);
  m_pPanel->Tick(1000.f);
  const Snapshot choice = m_pPanel->SnapshotForSave();
  EXPECT_TRUE(choice.m_bHasCurrent);
  EXPECT_EQ(choice.m_Current.m_sCallbackNo, "OnNo");
  EXPECT_FALSE(choice.m_Choice.m_bPresent);
  m_pPanel->HideInformation();
  throughThePause();
  ASSERT_EQ(m_pPanel->GetCurrentKind(), Kind::REPORT);
  m_pPanel->Tick(1000.f);
  ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kShown);
  EXPECT_FALSE(m_pPanel->SnapshotForSave().m_bHasCurrent);
}

// Saved messages come back through the display operations: the first at once, the others queued, all kept in the
// save from then on; a report type brings nothing back.
TEST_F(InformationWindowTest, TheReplayShowsTheFirstAndQueuesTheRestAllKept) {
  struct Case {
    const char* sWhat;
    bool bHasCurrent;
    int iType;
    Kind eShown;
    const char* sShownText;
  };
  const Case kCases[] = {
      {"a current normal message", true, 0, Kind::NORMAL, "current"},
      {"a current choice", true, 1, Kind::CHOICE, "current"},
      {"a current tutorial step", true, 2, Kind::TUTO, "current"},
      {"a current button message", true, 4, Kind::BUTTON, "current"},
      // Nothing comes back for a report: the first queued choice shows instead.
      {"a current report", true, 3, Kind::CHOICE, "choice"},
      {"only queues", false, -1, Kind::CHOICE, "choice"},
  };
  for (const Case& c : kCases) {
    TWindowManager::GetInstance()->DestroyAllWindows();
    m_pPanel = Open();
    ASSERT_NE(m_pPanel, nullptr);
    MGSavedInformation saved;
    saved.m_bHasCurrent = c.bHasCurrent;
    saved.m_iCurrentType = c.iType;
    saved.m_Current = {"current", "img", "OnCurrent", "Q_current", 5, "OnCurrentNo", 7.f, 8.f};
    saved.m_Choice.m_bPresent = true;
    saved.m_Choice.m_vEntries.push_back({"choice", "img", "OnYes", "", 0, "OnNo", 0.f, 0.f});
    saved.m_Tuto.m_bPresent = true;
    saved.m_Tuto.m_vEntries.push_back({"tuto", "img", "OnTuto", "", 0, "", 0.f, 0.f});
    saved.m_Button.m_bPresent = true;
    saved.m_Button.m_vEntries.push_back({"button", "img", "", "Q_button", 5, "", 1.f, 2.f});
    saved.m_Normal.m_bPresent = true;
    saved.m_Normal.m_vEntries.push_back({"normal", "img", "", "Q_normal", 3, "", 0.f, 0.f});
    m_pPanel->ReplayFromSave(saved);

    EXPECT_EQ(m_pPanel->GetState(), MGInformationWindow::kSlidingIn) << c.sWhat;
    EXPECT_EQ(m_pPanel->GetCurrentKind(), c.eShown) << c.sWhat;
    EXPECT_EQ(m_pPanel->GetCurrent().m_sBufferText, c.sShownText) << c.sWhat;
    EXPECT_TRUE(m_pPanel->GetCurrent().m_bSave) << c.sWhat;
    const size_t uChoicesLeft = str(c.sShownText) == "choice" ? 0u : 1u;
    EXPECT_EQ(m_pPanel->GetQueueSize(Kind::CHOICE), uChoicesLeft) << c.sWhat;
    EXPECT_EQ(m_pPanel->GetQueueSize(Kind::TUTO), 1u) << c.sWhat;
    EXPECT_EQ(m_pPanel->GetQueueSize(Kind::BUTTON), 1u) << c.sWhat;
    EXPECT_EQ(m_pPanel->GetQueueSize(Kind::NORMAL), 1u) << c.sWhat;

    // Saved at once, while the replayed message still slides in (an autosave right after Continue): it is kept.
    const MGSavedInformation atOnce = m_pPanel->SnapshotForSave();
    ASSERT_TRUE(atOnce.m_bHasCurrent) << c.sWhat;
    EXPECT_EQ(atOnce.m_iCurrentType, static_cast<int>(c.eShown)) << c.sWhat;
    EXPECT_EQ(atOnce.m_Current.m_sText, c.sShownText) << c.sWhat;

    // Once it stands still, the snapshot gives back the same record, everything now kept.
    m_pPanel->Tick(1000.f);
    const MGSavedInformation again = m_pPanel->SnapshotForSave();
    EXPECT_EQ(again.m_iCurrentType, static_cast<int>(c.eShown)) << c.sWhat;
    EXPECT_EQ(again.m_Tuto.m_vEntries.size(), 1u) << c.sWhat;
    ASSERT_EQ(again.m_Button.m_vEntries.size(), 1u) << c.sWhat;
    EXPECT_EQ(again.m_Button.m_vEntries[0].m_iFaerieGain, 5) << c.sWhat;
    EXPECT_EQ(again.m_Button.m_vEntries[0].m_fViewX, 1.f) << c.sWhat;
    EXPECT_EQ(again.m_Normal.m_vEntries[0].m_sQuestName, "Q_normal") << c.sWhat;
  }
  // The button message shown from the save keeps its view point and its gain.
  TWindowManager::GetInstance()->DestroyAllWindows();
  m_pPanel = Open();
  MGSavedInformation button;
  button.m_bHasCurrent = true;
  button.m_iCurrentType = 4;
  button.m_Current = {"found", "img", "OnFound", "Q_bridge", 5, "", 12.f, 34.f};
  m_pPanel->ReplayFromSave(button);
  EXPECT_EQ(m_pPanel->GetCurrent().m_iFaerieGain, 5);
  EXPECT_EQ(m_pPanel->GetCurrent().m_fViewX, 12.f);
  EXPECT_EQ(m_pPanel->GetCurrent().m_fViewY, 34.f);
}

// Messages a save gave back while no panel was open wait with the game, and come onto the panel that opens.
TEST_F(InformationWindowTest, APanelThatOpensTakesTheMessagesTheGameKept) {
  TWindowManager::GetInstance()->DestroyAllWindows();
  MGSavedInformation saved;
  saved.m_Normal.m_bPresent = true;
  saved.m_Normal.m_vEntries.push_back({"waited", "img", "", "", 0, "", 0.f, 0.f});
  MGGame::GetInstance()->KeepInformation(saved);
  m_pPanel = Open();
  ASSERT_NE(m_pPanel, nullptr);
  EXPECT_EQ(m_pPanel->GetCurrent().m_sBufferText, "waited");
  EXPECT_EQ(MGGame::GetInstance()->GetKeptInformation(), nullptr);
}

// A tutorial step's message is kept in the save as its text's key: shown from a save after a change of language, it
// speaks the new one. A text that is no key of the table (a message recalled, already translated) shows as it is.
TEST_F(InformationWindowTest, AKeptTutorialMessageSpeaksTheLanguageOfTheGameThatShowsItAgain) {
  std::unique_ptr<lw::IBackend> pBackend = lw::CreateHeadlessBackend();
  str sError;
  ASSERT_TRUE(pBackend->Init(lw::BackendOptions(), sError)) << sError;
  auto pPlatform = std::make_unique<TPlatform>(std::move(pBackend), 0);
  TStringTable* pTable = pPlatform->GetStringTable();
  ASSERT_TRUE(pTable->LoadStringTable("strings_en.xml"));
  const str sEnglish = pTable->GetString("TUTO_hunger_desc");

  ASSERT_EQ(m_pPanel->DisplayTutoInformation("TUTO_hunger_desc", "img", "", true), 0);
  EXPECT_EQ(m_pPanel->GetShownText(), sEnglish);
  ASSERT_EQ(m_pPanel->DisplayTutoInformation("TUTO_dog_desc", "img", "", true), 0);
  ASSERT_EQ(m_pPanel->DisplayTutoInformation("a plain text", "img", "", true), 0);
  m_pPanel->Tick(1000.f);
  const MGSavedInformation saved = m_pPanel->SnapshotForSave();
  ASSERT_TRUE(saved.m_bHasCurrent);
  EXPECT_EQ(saved.m_Current.m_sText, "TUTO_hunger_desc") << "the key is kept, not its English text";
  ASSERT_EQ(saved.m_Tuto.m_vEntries.size(), 2u);
  EXPECT_EQ(saved.m_Tuto.m_vEntries[0].m_sText, "TUTO_dog_desc");

  // The player switches to French and continues.
  ASSERT_TRUE(pTable->LoadStringTable("strings_fr.xml"));
  ASSERT_NE(pTable->GetString("TUTO_hunger_desc"), sEnglish);
  TWindowManager::GetInstance()->DestroyAllWindows();
  m_pPanel = Open();
  ASSERT_NE(m_pPanel, nullptr);
  m_pPanel->ReplayFromSave(saved);
  EXPECT_EQ(m_pPanel->GetShownText(), pTable->GetString("TUTO_hunger_desc"));
  auto next = [this]() {
    m_pPanel->Tick(1000.f);
    m_pPanel->HideInformation();
    m_pPanel->Tick(1000.f);
    m_pPanel->Tick(0.f);
    m_pPanel->Tick(2000.f);
    m_pPanel->Tick(0.f);
  };
  next();
  EXPECT_EQ(m_pPanel->GetShownText(), pTable->GetString("TUTO_dog_desc"));
  next();
  EXPECT_EQ(m_pPanel->GetShownText(), "a plain text");

  // The recall shows the text as it was shown, translated already.
  m_pPanel->HideInformation();
  m_pPanel->Tick(1000.f);
  m_pPanel->Tick(0.f);
  m_pPanel->Tick(2000.f);
  m_pPanel->Tick(0.f);
  ASSERT_EQ(m_pPanel->GetState(), MGInformationWindow::kHidden);
  m_pPanel->OnMouseDown(TPoint(1, 1));
  EXPECT_EQ(m_pPanel->GetShownText(), "a plain text");
  TWindowManager::GetInstance()->DestroyAllWindows();
  m_pPanel = nullptr;
}
