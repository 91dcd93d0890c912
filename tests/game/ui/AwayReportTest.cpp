// The away report formats fixed figures: reserves and their coloured changes, moods, rows of worked elements, the
// event, the statistics and the headings.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/MGLabels.h"
#include "game/core/MGScoring.h"
#include "game/core/MGTuning.h"
#include "game/ui/MGAwayReportWindow.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGTaskList.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TText.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/game/play/GameFixture.h"

namespace {

// The report's texts one under the other, 22 pixels apart; the rows' list beside them at (320, 0), or, with
// bListUnderTask, right under the current task's line.
str ReportLayout(bool bListUnderTask = false) {
  str s = "return { type = 'Window', name = 'layer', x = 0, y = 0, w = 1024, h = 768, "
          "{ type = 'AwayReportWindow', name = 'awayreport', x = 100, y = 100, w = 720, h = 480, "
          "completed_width = 80, completed_height = 24, "
          "font_quetes = { 'DejaVuSans', 15.7, { 0.1, 0.2, 0.3, 1 } }, "
          "font_positif = { 'DejaVuSans', 17, { 0, 1, 0, 1 } }, "
          "font_negatif = { 'DejaVuSans', 17, { 1, 0.5 } }, ";
  const char* const kTexts[] = {
      "awayreport_nourriture_stock", "awayreport_nourriture_value", "awayreport_feerie_stock",
      "awayreport_feerie_value", "awayreport_liste_moral", "awayreport_tache_inprogress",
      "awayreport_tache_inprogress_value", "awayreport_liste_evenements", "awayreport_liste_evenements_title",
      "awayreport_time_value", "awayreport_quests_value", "awayreport_collections_value", "awayreport_ressources",
      "awayreport_moral", "awayreport_evenements", "awayreport_taches", "awayreport_statistiques"};
  int y = 0;
  for (const char* sName : kTexts) {
    s += lw::Format("{ type = 'Text', name = '%s', x = 0, y = %d, w = 300, h = 20, text = 'T', translate = false, "
                    "color = { 0.5, 0.5, 0.5, 1 } }, ",
                    sName, y);
    y += 22;
  }
  // The current task's line is the seventh: 132 to 152.
  s += lw::Format("{ type = 'Text', name = 'awayreport_liste_taches', x = %d, y = %d, w = 380, h = 320, "
                  "translate = false } }, ",
                  bListUnderTask ? 0 : 320, bListUnderTask ? 152 : 0);
  return s + "{ type = 'Button', name = 'see', x = 10, y = 700, w = 100, h = 40 } }";
}

MGAwayReportWindow::Row MakeRow(const char* sName, bool bPercentage, float fProgress, bool bDone = false) {
  MGAwayReportWindow::Row row;
  row.sName = sName;
  row.bPercentage = bPercentage;
  row.fProgressPercent = fProgress;
  row.bCompletedAway = bDone;
  return row;
}

} // namespace

class AwayReportTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Wm().AddWindowType("AwayReportWindow", MGAwayReportWindow::Factory);
    Settings()->CreateNewTribe("Oak");
    WriteUserFile("user:ui/report.lua", ReportLayout());
  }
  void TearDown() override {
    Wm().DestroyAllWindows();
    SettingsTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  MGAwayReportWindow* Open(bool bListUnderTask = false) {
    WriteUserFile("user:ui/report.lua", ReportLayout(bListUnderTask));
    TModalWindow* pLayer = Wm().DoModal("user:ui/report.lua");
    return pLayer ? MGFindChild<MGAwayReportWindow>(pLayer, "awayreport") : nullptr;
  }
  static TText* Child(MGAwayReportWindow* p, const char* sName) { return MGFindChild<TText>(p, sName); }
  static str Text(MGAwayReportWindow* p, const char* sName) { return Child(p, sName)->GetText(); }
};

TEST_F(AwayReportTest, FixedFiguresMakeTheReport) {
  MGAwayReportWindow* pReport = Open();
  ASSERT_NE(pReport, nullptr);
  MGAwayReportWindow::Figures f;
  f.fFood = 120.9f;
  f.fFoodChange = 0.5f;
  f.fFaerie = 33.f;
  f.fFaerieChange = -3.f;
  f.iVeryHappy = 2;
  f.iSad = 1;
  f.sTask = "newstart";
  f.sEvent = "ev_rain";
  std::vector<MGAwayReportWindow::Row> vRows;
  for (int i = 0; i < 7; ++i) vRows.push_back(MakeRow("row", i % 2 == 0, 40.f));
  MGScoring scoring;
  scoring.m_iNbQuests = 3;
  scoring.m_iNbSecondaryQuests = 17;
  scoring.m_iNbCollectedObjects = 20;
  pReport->ShowReport(f, vRows, scoring);

  EXPECT_EQ(Text(pReport, "awayreport_nourriture_stock"), "120");
  EXPECT_EQ(Text(pReport, "awayreport_nourriture_value"), "(+0)");
  EXPECT_EQ(Text(pReport, "awayreport_feerie_stock"), "33");
  EXPECT_EQ(Text(pReport, "awayreport_feerie_value"), "(-3)");
  // Half a unit keeps the layout's colour; -3 takes the negative style's, read as trunc(c x 255) / 255.
  EXPECT_FLOAT_EQ(Child(pReport, "awayreport_nourriture_value")->GetColor().r, 0.5f);
  const TColor negative = Child(pReport, "awayreport_feerie_value")->GetColor();
  EXPECT_FLOAT_EQ(negative.r, 1.f);
  EXPECT_FLOAT_EQ(negative.g, 127.f / 255.f);
  EXPECT_FLOAT_EQ(negative.a, 0.f) << "a missing component is 0";

  EXPECT_EQ(Text(pReport, "awayreport_liste_moral"),
            lw::Format("%s 2\n\n%s 1\n\n", MGLabels::Get("awayreport_very_happy", "").c_str(),
                       MGLabels::Get("awayreport_sad", "").c_str()));
  EXPECT_EQ(Text(pReport, "awayreport_tache_inprogress_value"), MGLabels::Get("newstart", ""));
  EXPECT_EQ(Text(pReport, "awayreport_liste_evenements_title"), MGLabels::Get("ev_rain", ""));
  EXPECT_EQ(Text(pReport, "awayreport_liste_evenements"), MGLabels::Get("ev_rain_desc", ""));
  EXPECT_EQ(Text(pReport, "awayreport_quests_value"), "100 %");
  EXPECT_EQ(Text(pReport, "awayreport_collections_value"), "50 %");
  EXPECT_EQ(Text(pReport, "awayreport_moral"), "<u><b>T</b></u>");
  EXPECT_EQ(Text(pReport, "awayreport_statistiques"), "<u><b>T</b></u>");

  // Seven elements, six rows of a name and a percentage, and the seventh counted on the last line; all seven stay
  // for the panel.
  TText* pList = Child(pReport, "awayreport_liste_taches");
  ASSERT_EQ(pList->GetChildren().size(), 13u);
  EXPECT_EQ(pList->GetChildren()[12]->GetName(), "awayreport_more_tasks");
  EXPECT_EQ(pReport->GetRows().size(), 7u);
  const TText* pPercent = static_cast<const TText*>(pList->GetChildren()[1]);
  EXPECT_EQ(pPercent->GetWindowRect().left, 380 - 80);
  // Each row as high as the percentage cell, or as its name's lines when they need more.
  const int iNameLines = static_cast<TText*>(pList->GetChildren()[0])->GetTextBounds().GetHeight();
  EXPECT_EQ(static_cast<const TText*>(pList->GetChildren()[11])->GetWindowRect().top, 5 * std::max(24, iNameLines));
  EXPECT_FALSE(Wm().GetTopModalWindow()->GetChildWindow("see", -1)->IsEnabled());
  EXPECT_TRUE(Child(pReport, "awayreport_tache_inprogress")->IsEnabled());
}

TEST_F(AwayReportTest, NothingToReportAndAFinishedGame) {
  MGAwayReportWindow* pReport = Open();
  ASSERT_NE(pReport, nullptr);
  MGAwayReportWindow::Figures f;
  f.fFoodChange = 1.f;
  f.bFinished = true;
  MGScoring scoring;
  scoring.m_iNbQuests = 1;
  scoring.m_iNbSecondaryQuests = 5;
  pReport->ShowReport(f, {}, scoring);
  EXPECT_FLOAT_EQ(Child(pReport, "awayreport_nourriture_value")->GetColor().g, 1.f) << "1 takes the positive colour";
  EXPECT_EQ(Text(pReport, "awayreport_liste_moral"), MGLabels::Get("awayreport_moral_empty", ""));
  EXPECT_EQ(Text(pReport, "awayreport_liste_taches"), MGLabels::Get("awayreport_taches_empty", ""));
  EXPECT_EQ(Text(pReport, "awayreport_liste_evenements"), MGLabels::Get("awayreport_events_empty", ""));
  EXPECT_EQ(Text(pReport, "awayreport_quests_value"), "20 %");
  EXPECT_EQ(Text(pReport, "awayreport_collections_value"), "0 %");
  EXPECT_FALSE(Child(pReport, "awayreport_tache_inprogress")->IsEnabled());
  EXPECT_FALSE(Child(pReport, "awayreport_tache_inprogress_value")->IsEnabled());
  // Without elements the panel gets nothing; without a panel nothing either.
  Script()->DoLuaString("DisplayInformationWindowsQuests()");
}

// The objective named is the first listed task, else the task popped last; a village that never had one leaves
// the lines hidden.
TEST_F(AwayReportTest, TheObjectiveIsTheFirstListedElseThePreviousOne) {
  Wm().AddWindowType("TaskListWindow", MGTaskList::Factory);
  WriteUserFile("user:ui/tasks.lua",
                "return { type = 'Window', name = 'hud', { type = 'TaskListWindow', name = 'tasks', w = 400, h = 48, "
                "{ type = 'Text', name = 'task_text', translate = false } } }");
  struct Case {
    std::vector<const char*> vPushed;  // pushed in order, priority 0
    int iPopped;                       // then popped from the front
    const char* sShown;                // "" for none: the lines are hidden
  };
  const Case kCases[] = {
      {{"newstart", "continue"}, 0, "newstart"},
      {{"newstart", "continue"}, 1, "continue"},
      {{"newstart"}, 1, "newstart"},
      {{"newstart", "continue"}, 2, "continue"},
      {{}, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sShown);
    ASSERT_NE(Wm().DoModal("user:ui/tasks.lua"), nullptr);
    MGTaskList* pTasks = MGTaskList::GetInstance();
    ASSERT_NE(pTasks, nullptr);
    for (const char* sTask : c.vPushed) pTasks->PushBackTask(sTask, sTask);
    for (int i = 0; i < c.iPopped; ++i) pTasks->PopFrontTask();
    MGAwayReportWindow* pReport = Open();
    ASSERT_NE(pReport, nullptr);
    const bool bShown = c.sShown[0] != '\0';
    EXPECT_EQ(Text(pReport, "awayreport_tache_inprogress_value"), bShown ? MGLabels::Get(c.sShown, "") : str());
    EXPECT_EQ(Child(pReport, "awayreport_tache_inprogress")->IsEnabled(), bShown);
    EXPECT_EQ(Child(pReport, "awayreport_tache_inprogress_value")->IsEnabled(), bShown);
    Wm().DestroyAllWindows();
  }
}

// A long task or element name takes a second line instead of running into the next row: the task's line grows and
// the rows under it go down as much; each row starts under the lines of the one before, its name clear of the
// percentage.
TEST_F(AwayReportTest, LongNamesTakeMoreLinesAndPushTheRowsBelowDown) {
  MGAwayReportWindow* pReport = Open(true);
  ASSERT_NE(pReport, nullptr);
  // Whatever the string table holds, a key this long makes a text longer than a line.
  const char* const kLong = "a_name_of_a_quest_element_far_too_long_for_one_line_of_the_list_of_rows";
  MGAwayReportWindow::Figures f;
  f.sTask = kLong;
  const std::vector<MGAwayReportWindow::Row> vRows = {MakeRow("ok", true, 40.f), MakeRow(kLong, true, 40.f),
                                                      MakeRow("ok", true, 40.f), MakeRow(kLong, false, 0.f)};
  pReport->ShowReport(f, vRows, MGScoring());

  TText* pTask = Child(pReport, "awayreport_tache_inprogress_value");
  const int iTaskHeight = pTask->GetWindowHeight();
  ASSERT_GT(iTaskHeight, 20) << "the long task keeps its one line of 20 pixels";
  EXPECT_EQ(iTaskHeight, pTask->GetTextBounds().GetHeight());
  TText* pList = Child(pReport, "awayreport_liste_taches");
  EXPECT_EQ(pList->GetWindowRect().top, 152 + iTaskHeight - 20);
  EXPECT_GE(pList->GetWindowRect().top, pTask->GetWindowRect().bottom);

  const auto& vChildren = pList->GetChildren();
  ASSERT_EQ(vChildren.size(), 8u);
  int iShort = 0;
  for (size_t i = 0; i < vChildren.size(); i += 2) {
    SCOPED_TRACE(i / 2);
    const auto* pName = static_cast<const TText*>(vChildren[i]);
    const auto* pPercent = static_cast<const TText*>(vChildren[i + 1]);
    const int iText = const_cast<TText*>(pName)->GetTextBounds().GetHeight();
    EXPECT_GE(pName->GetWindowHeight(), iText) << "the name's lines are all in its window";
    EXPECT_EQ(pPercent->GetWindowRect().top, pName->GetWindowRect().top);
    EXPECT_LE(pName->GetWindowRect().right, pPercent->GetWindowRect().left);
    if (vRows[i / 2].sName == "ok") iShort = iText;
    if (i > 0) {
      // The row above takes the height of its percentage cell, or of its name's lines when they need more.
      const auto* pAbove = static_cast<const TText*>(vChildren[i - 2]);
      const int iAboveText = const_cast<TText*>(pAbove)->GetTextBounds().GetHeight();
      EXPECT_EQ(pName->GetWindowRect().top, pAbove->GetWindowRect().top + std::max(24, iAboveText)) << "no overlap";
      EXPECT_GE(pName->GetWindowRect().top, vChildren[i - 1]->GetWindowRect().bottom);
    }
  }
  const int iLongText = static_cast<TText*>(vChildren[2])->GetTextBounds().GetHeight();
  EXPECT_GT(iLongText, iShort) << "the long name takes more lines";
  EXPECT_GT(iLongText, 24);

  // The report shown again lays out from the layout's places, not from the pushed ones.
  f.sTask = "";
  pReport->ShowReport(f, {}, MGScoring());
  EXPECT_EQ(pList->GetWindowRect().top, 152);
  EXPECT_EQ(pTask->GetWindowHeight(), 20);
}

// The game's own report, in each of its languages: however many elements were worked on, their rows stay in their
// panel, above the panels under it, each text whole in its window. Three rows fit; beyond them the last line counts
// those left out, and every element is still there for the information panel. An objective too long for its two
// lines pushes the list down: it then holds fewer rows, down to the count alone.
TEST_F(AwayReportTest, TheRowsStayInTheirPanelWhateverTheirNumber) {
  const char* const kElements[] = {"QE01_strawberries", "QE02_sweep",    "QE02_clean_well", "QE03_fix_bridge",
                                   "QE04_ask_sage",     "QE04_fix_wheel", "QE04_sow_field"};
  // The longest objective of the game, and one of four lines (a missing key's text).
  const char* const kLongest = "Q07_moonlit_glade_objective";
  const char* const kFourLines = "an objective far longer than any of the game, such as a missing key of the table";
  const struct {
    size_t uRows;
    const char* sTask;
    size_t uShownAtLeast;
    size_t uShownAtMost;
  } cases[] = {
      {1, "", 1, 1},        {3, "", 3, 3},        {4, "", 2, 3},        {5, "", 2, 3},         {6, "", 2, 3},
      {7, "", 2, 3},        {3, kLongest, 3, 3},  {6, kLongest, 2, 3},  {6, kFourLines, 0, 3},
  };
  for (const char* sLanguage : {"strings_en.xml", "strings_fr.xml"}) {
    ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable(sLanguage));
    for (const auto& c : cases) {
      SCOPED_TRACE(lw::Format("%s, %zu rows, objective \"%s\"", sLanguage, c.uRows, c.sTask));
      Wm().DestroyAllWindows();
      TModalWindow* pLayer = Wm().DoModal("scripts/awayreport.lua");
      ASSERT_NE(pLayer, nullptr);
      auto* pReport = MGFindChild<MGAwayReportWindow>(pLayer, "awayreport");
      ASSERT_NE(pReport, nullptr);
      MGAwayReportWindow::Figures f;
      f.sTask = c.sTask;
      std::vector<MGAwayReportWindow::Row> vRows;
      for (size_t i = 0; i < c.uRows; ++i) vRows.push_back(MakeRow(kElements[i], i % 2 == 0, 40.f, i == 1));
      pReport->ShowReport(f, vRows, MGScoring());
      // Shown twice, as when the report comes over itself: the rows are not laid twice.
      pReport->ShowReport(f, vRows, MGScoring());

      TText* pList = Child(pReport, "awayreport_liste_taches");
      const TRect list = pList->GetWindowRect();
      EXPECT_LE(list.bottom, Child(pReport, "awayreport_evenements")->GetWindowRect().top);
      EXPECT_LE(list.bottom, Child(pReport, "awayreport_moral")->GetWindowRect().top);
      EXPECT_GE(list.top, Child(pReport, "awayreport_tache_inprogress_value")->GetWindowRect().bottom);
      size_t uShown = 0;
      str sMore;
      for (TWindow* pChild : pList->GetChildren()) {
        SCOPED_TRACE(pChild->GetName());
        const TRect r = pChild->GetWindowRect();
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= list.GetWidth() && r.bottom <= list.GetHeight())
            << "outside the list: " << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
        auto* pText = dynamic_cast<TText*>(pChild);
        ASSERT_NE(pText, nullptr);
        const TRect bounds = pText->GetTextBounds();
        EXPECT_LE(bounds.GetHeight(), r.GetHeight()) << pText->GetText();
        EXPECT_LE(bounds.GetWidth(), r.GetWidth()) << pText->GetText();
        if (pChild->GetName() == "awayreport_more_tasks") {
          sMore = pText->GetText();
        } else if (!pChild->GetName().empty()) {
          ++uShown;
        }
      }
      EXPECT_GE(uShown, c.uShownAtLeast);
      EXPECT_LE(uShown, c.uShownAtMost);
      if (uShown == c.uRows) {
        EXPECT_EQ(sMore, "");
      } else {
        EXPECT_EQ(sMore, MGLabels::Get("awayreport_more_tasks", "", std::to_string(c.uRows - uShown)));
      }
      EXPECT_EQ(pReport->GetRows().size(), c.uRows);
    }
  }
}

TEST_F(AwayReportTest, MoodLinesAndPercentCells) {
  struct Mood {
    int iVeryHappy, iHappy, iSad;
    const char* sExpected;  // V, H, S stand for the labels
  };
  const Mood kMoods[] = {{2, 0, 1, "V 2\n\nS 1\n\n"}, {0, 3, 0, "H 3\n\n"}, {1, 1, 1, "V 1\n\nH 1\n\nS 1\n\n"}};
  for (const Mood& m : kMoods) {
    str sExpected = m.sExpected;
    auto Replace = [&](const char* sFrom, const char* sKey) {
      const size_t u = sExpected.find(sFrom);
      if (u != str::npos) sExpected.replace(u, 1, MGLabels::Get(sKey, ""));
    };
    Replace("V", "awayreport_very_happy");
    Replace("H", "awayreport_happy");
    Replace("S", "awayreport_sad");
    EXPECT_EQ(MGAwayReportWindow::MoodText(m.iVeryHappy, m.iHappy, m.iSad), sExpected);
  }
  EXPECT_EQ(MGAwayReportWindow::MoodText(0, 0, 0), MGLabels::Get("awayreport_moral_empty", ""));

  struct Cell {
    bool bPercentage;
    float fProgress;  // what GetProgressPercent gives
    str sExpected;
  };
  const Cell kCells[] = {{true, 40.f, "59 %"},  {true, 0.f, MGLabels::Get("completed", "")},
                         {true, 99.f, "0 %"},   {true, 150.f, "0 %"},
                         {false, 40.f, ""}};
  for (const Cell& c : kCells) {
    EXPECT_EQ(MGAwayReportWindow::PercentText(MakeRow("e", c.bPercentage, c.fProgress)), c.sExpected)
        << c.bPercentage << " " << c.fProgress;
  }
}

TEST_F(AwayReportTest, EveryWorkedElementGoesToThePanelEachBringingTheViewToTheNext) {
  Wm().AddWindowType("InformationWindow", MGInformationWindow::Factory);
  str sButtons;
  for (const char* pName : {"view", "ignore", "yes", "no", "ok", "next", "skip"})
    sButtons += lw::Format(", { type = 'Button', name = '%s' }", pName);
  WriteUserFile("user:ui/info.lua",
                "return { type = 'Window', name = 'top', { type = 'InformationWindow', name = 'info', x = 0, "
                "y = 800, w = 300, h = 100, y_displayed = 600, transition_time = 1, "
                "{ type = 'Image', name = 'information_vignette' }, "
                "{ type = 'Text', name = 'information_dialog', translate = false }" + sButtons + " } }");
  ASSERT_NE(Wm().DoModal("user:ui/info.lua"), nullptr);
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  ASSERT_NE(pPanel, nullptr);
  MGAwayReportWindow* pReport = Open();
  ASSERT_NE(pReport, nullptr);
  std::vector<MGAwayReportWindow::Row> vRows;
  for (int i = 0; i < 7; ++i) {
    const str sName = i == 0 ? str("done_away") : lw::Format("worked%d", i);
    vRows.push_back(MakeRow(sName.c_str(), true, 40.f, i == 0));
    vRows.back().vPosition = TVec2(100.f * i, 50.f);
    vRows.back().iFaerieGain = 12;
  }
  pReport->ShowReport(MGAwayReportWindow::Figures(), vRows, MGScoring());
  Script()->DoLuaString("DisplayInformationWindowsQuests()");
  // The first shows at once, the six others wait their turn.
  EXPECT_EQ(pPanel->GetCurrentKind(), MGInformationWindowType::REPORT);
  EXPECT_EQ(pPanel->GetQueueSize(MGInformationWindowType::REPORT), 6u);
  const MGInformationParams& first = pPanel->GetCurrent();
  EXPECT_EQ(first.m_sBufferQuestName, "done_away");
  EXPECT_EQ(first.m_iFaerieGain, 12) << "done while away: its gain";
  EXPECT_FLOAT_EQ(first.m_fPercent, -2.f);
  EXPECT_FLOAT_EQ(first.m_fViewX, 100.f) << "the view goes to the next element";
  EXPECT_FLOAT_EQ(first.m_fViewY, 50.f);
}

TEST_F(AwayReportTest, TheGlobalGoesWithTheWindow) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(EvalNumber("type(DisplayInformationWindowsQuests) == 'function' and 1 or 0"), 1);
  Wm().PopModal();
  Wm().RunFrame(0);
  EXPECT_EQ(EvalNumber("DisplayInformationWindowsQuests == nil and 1 or 0"), 1);
}

// With a game: the report holds it paused, names the event picked on the return, and starts it as it closes.
class AwayReportGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TWindowManager::GetInstance()->AddWindowType("AwayReportWindow", MGAwayReportWindow::Factory);
    WriteUserFile("user:ui/report.lua", ReportLayout());
  }
  void TearDown() override {
    TWindowManager::GetInstance()->DestroyAllWindows();
    GameTest::TearDown();
  }
};

TEST_F(AwayReportGameTest, TheGameWaitsWhileItIsOpenAndThePickedEventStartsAtTheClose) {
  auto* pEvents = new RecordingEventManager(&m_Log);
  m_pGame->SetEventManager(pEvents);
  m_pGame->SetGameState(GameState::PLAYING);
  // The game's pick on the return, silent and certain here: the report only reads which event it was. A level's
  // global of the same name is not what the report calls.
  m_pGame->GetTuning().m_fMinPercentEventAfterLoading = 100.f;
  m_pGame->GetTuning().m_fMaxPercentEventAfterLoading = 100.f;
  m_pGame->GetTuning().m_dTimeToMaxPercentEvent = 1.0;
  Script()->DoLuaString("function EventTriggerAfterLoading() Record('picked by the level') end");
  pEvents->m_sLastEvent = "ev_rain";
  TModalWindow* pLayer = TWindowManager::GetInstance()->DoModal("user:ui/report.lua");
  ASSERT_NE(pLayer, nullptr);
  MGAwayReportWindow* pReport = MGFindChild<MGAwayReportWindow>(pLayer, "awayreport");
  ASSERT_NE(pReport, nullptr);
  EXPECT_EQ(m_pGame->GetGameState(), GameState::PAUSED);
  EXPECT_EQ(m_pGame->GetPreviousGameState(), GameState::PLAYING);
  EXPECT_EQ(MGFindChild<TText>(pReport, "awayreport_liste_evenements_title")->GetText(), MGLabels::Get("ev_rain", ""));
  ASSERT_FALSE(m_Log.empty());
  EXPECT_EQ(m_Log.back(), "event picked silently");

  TWindowManager::GetInstance()->PopModal(pLayer);
  TWindowManager::GetInstance()->RunFrame(0);
  EXPECT_EQ(m_pGame->GetGameState(), GameState::PLAYING);
  EXPECT_EQ(m_pGame->GetPreviousGameState(), GameState::PAUSED);
  EXPECT_EQ(m_Log.back(), "event started: ev_rain");
}

TEST_F(AwayReportGameTest, NoEventPickedStartsNone) {
  auto* pEvents = new RecordingEventManager(&m_Log);
  m_pGame->SetEventManager(pEvents);
  TModalWindow* pLayer = TWindowManager::GetInstance()->DoModal("user:ui/report.lua");
  ASSERT_NE(pLayer, nullptr);
  TWindowManager::GetInstance()->PopModal(pLayer);
  TWindowManager::GetInstance()->RunFrame(0);
  for (const str& s : m_Log) EXPECT_EQ(s.find("event started"), str::npos) << s;
}
