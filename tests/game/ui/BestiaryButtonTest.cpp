// The tome's bestiary tab: which page a click opens (the game's page as it was when the contents were built, the
// default page without one, the default page for a name that could not be a layout's), that the page's name never
// becomes Lua code, the tutorial's step asked after the page opened, and the tab blinking for a new creature.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/ui/MGAnimatedWindow.h"
#include "game/ui/MGBestiaryButton.h"
#include "game/ui/MGKnowledgeTomeWindow.h"
#include "game/ui/MGWindowTypes.h"
#include "sdk/core/TEvent.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/ui/PlayingGameFixture.h"

namespace {

class StepLog : public MGITutorial {
 public:
  explicit StepLog(std::vector<str>* pSteps) : m_pSteps(pSteps) {}
  ErrorCodeID Update(float) override { return 0; }
  ErrorCodeID DisplayTutorialCallback(const str& sName, const str&) override {
    // The step comes once the page is up: the tome on top is already the bestiary's.
    const MGKnowledgeTomeWindow* pTome = MGKnowledgeTomeWindow::GetInstance();
    m_pSteps->push_back(sName + " over " + (pTome ? pTome->GetPageName() : str("nothing")));
    return 0;
  }
  bool TutorialCallbackIsDone(const str&) override { return false; }

 private:
  std::vector<str>* m_pSteps;
};

class BestiaryButtonTest : public PlayingGameTest {
 protected:
  void SetUp() override {
    PlayingGameTest::SetUp();
    MGGame::GetInstance()->SetTutorial(new StepLog(&m_vSteps));
    TWindowManager::GetInstance()->SetScreenSize(1024, 768);
    MGRegisterWindowTypes(TWindowManager::GetInstance());
    // The pages ask for their neighbours in the bestiary as they are built (the game's list is made by the script
    // layer, above this one): here every page is shown.
    ASSERT_TRUE(Script()->DoLuaString("function GetBestiaryPagesToDisplay() local t = {} for i = 1, 12 do "
                                      "t[i] = string.format('bestiary_page_%02d', i) end return t end"));
    Script()->DoLuaString("gPasted = false");
  }

  // The tome's contents as the HUD's "tome" button opens them.
  MGBestiaryButton* OpenContents() {
    if (!TWindowManager::GetInstance()->DoModal("scripts/tome.lua")) return nullptr;
    return MGFindChild<MGBestiaryButton>(TWindowManager::GetInstance()->GetTopModalWindow(), "som_bestiaire");
  }

  // A press and release at the middle of the tab, as the player clicks it.
  static void Click(const TWindow* pTab) {
    const TRect r = pTab->GetScreenRect();
    for (TEvent::EType eType : {TEvent::kMouseMove, TEvent::kMouseDown, TEvent::kMouseUp}) {
      TEvent ev(eType);
      ev.point = TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      TWindowManager::GetInstance()->HandleEvent(ev);
    }
  }

  std::vector<str> m_vSteps;
};

} // namespace

TEST_F(BestiaryButtonTest, AClickOpensTheGamesPageOrTheDefaultOne) {
  struct Case {
    const char* pGamePage;   // the game's page when the contents are built
    bool bConfigured;        // the configuration names the bestiary's pages, as the game read them
    const char* pOpened;     // the page the click asks for
    const char* pTopAfter;   // the tome's page on top after the click
    bool bWarned;            // the name was refused
  };
  const Case kCases[] = {
      // A configuration naming no page leaves the built-in name; the sample has no page of that name, so the
      // failure is reported and the contents stay.
      {"", false, "bestiary_page1", "sommaire", false},
      {"bestiary page", false, "bestiary_page1", "sommaire", true},
      {"bestiary_page_07", true, "bestiary_page_07", "bestiary_page_07", false},
      {"bestiary_page_01", true, "bestiary_page_01", "bestiary_page_01", false},
      // Before any page is set, and for a name that is no page's, the game's first page (the faery's) opens.
      {"", true, "bestiary_page_01", "bestiary_page_01", false},
      {"bestiary_page_07.lua\"); gPasted = true; --", true, "bestiary_page_01", "bestiary_page_01", true},
      {"../bestiary_page_07", true, "bestiary_page_01", "bestiary_page_01", true},
      {"bestiary page", true, "bestiary_page_01", "bestiary_page_01", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pGamePage);
    SCOPED_TRACE(c.bConfigured);
    Script()->DoLuaString(c.bConfigured ? "bestiary_page_faery = 'bestiary_page_01'" : "bestiary_page_faery = nil");
    MGGame::GetInstance()->ReadBestiaryPages();
    TFile::DeleteFile("user:MG_Errors.log");
    m_vSteps.clear();
    MGTuning::Get()->m_sBestiaryPage = c.pGamePage;
    MGBestiaryButton* pTab = OpenContents();
    ASSERT_NE(pTab, nullptr) << "the contents' bestiary tab is a bestiary button";
    // Taken once, when the contents were built: a page set later waits for the next opening.
    MGTuning::Get()->m_sBestiaryPage = "bestiary_page_03";
    EXPECT_EQ(pTab->GetPageToOpen(), c.pOpened);
    Click(pTab);
    const MGKnowledgeTomeWindow* pTome = MGKnowledgeTomeWindow::GetInstance();
    ASSERT_NE(pTome, nullptr);
    EXPECT_EQ(pTome->GetPageName(), c.pTopAfter);
    EXPECT_EQ(TWindowManager::GetInstance()->GetModalCount(), 2) << "the page replaces the contents";
    const str sLog = ReadLog();
    EXPECT_EQ(sLog.find("is no page name") != str::npos, c.bWarned) << sLog;
    if (str(c.pTopAfter) == "sommaire") {
      EXPECT_NE(sLog.find("scripts/bestiary_page1.lua"), str::npos) << sLog;
      EXPECT_TRUE(m_vSteps.empty()) << "no page, no tutorial step";
    } else {
      EXPECT_EQ(m_vSteps, std::vector<str>{"TUTO_tome_bestiary over " + str(c.pOpened)});
    }
    EXPECT_EQ(EvalNumber("gPasted and 1 or 0"), 0) << "a page name never runs as Lua";
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
}

TEST_F(BestiaryButtonTest, TheTabBlinksWhileTheBestiaryHasANewCreature) {
  for (const bool bNews : {false, true}) {
    SCOPED_TRACE(bNews);
    MGGame::GetInstance()->SetBestiaryHighlight(bNews);
    MGBestiaryButton* pTab = OpenContents();
    ASSERT_NE(pTab, nullptr);
    ASSERT_NE(pTab->GetHighlight(), nullptr) << "the tab has its glow";
    EXPECT_EQ(pTab->GetHighlight()->IsEnabled(), bNews);
    EXPECT_EQ(pTab->GetHighlight()->IsPlaying(), bNews);
    TWindowManager::GetInstance()->DestroyAllWindows();
  }
  // Opening a page of the bestiary is what reads the news.
  MGTuning::Get()->m_sBestiaryPage = "bestiary_page_05";
  Click(OpenContents());
  EXPECT_FALSE(MGGame::GetInstance()->IsBestiaryHighlight());
}
