// The tutorial: when a step shows, waits, is validated unshown or dropped; what it shows; its save.
#include <gtest/gtest.h>

#include "game/core/MGSettings.h"
#include "game/quests/MGTip.h"
#include "game/quests/MGTutorial.h"
#include "game/quests/MGTutorialCallback.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

class TutorialTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    Game().m_eGameState = GameState::PLAYING;
    // A tribe of the player's, with the tutorial hints on.
    MGSettings::GetInstance()->CreateNewTribe("Fern");
    ASSERT_TRUE(MGSettings::GetInstance()->GetTutoOn());
    TakeCalls();
  }
  MGTutorialCallback* Step(const str& sLua) {
    return BuildObject<MGTutorialCallback, MGTutorialCallbackDesc>(sLua, Class::MG_TUTORIAL_CALLBACK,
                                                                   &MGTutorialCallback::LoadFromLua);
  }
  MGTip* MakeTip(const str& sLua) { return BuildObject<MGTip, MGTipDesc>(sLua, Class::MG_TIP, &MGTip::LoadFromLua); }
  void SetTutorialOn(bool bOn) {
    if (MGSettings::GetInstance()->GetTutoOn() != bOn) MGSettings::GetInstance()->ToggleTuto();
  }

  MGTutorial m_Tutorial;
};

// The step's decision when it is raised with nothing queued: shown (done, and a dialog queued), validated unshown
// (done, nothing queued) or left as it is.
TEST_F(TutorialTest, AStepShowsValidatesOrWaitsByTheSwitchItsKindAndWhatIsOpen) {
  struct Case {
    bool bTutorialOn, bLinear, bValidate, bDialogOpen;
    bool bDone, bShown, bQueued;
  };
  const Case cases[] = {
      {true, false, true, false, true, true, false},     // on: it shows
      {false, false, true, false, true, false, false},   // off: validated unshown
      {false, false, false, false, false, false, false}, // off, no validation: left
      {false, true, true, false, true, true, false},     // a linear step shows even with the tutorial off
      {true, false, true, true, false, false, true},     // a dialog is open: it waits
      {false, false, false, true, true, false, false},   // off and a dialog open: done in any case
      {false, true, false, true, false, false, true},    // linear: it waits for the dialog
  };
  int i = 0;
  for (const Case& c : cases) {
    SetTutorialOn(c.bTutorialOn);
    Game().m_bTutoDialogShown = c.bDialogOpen;
    const str sName = lw::Format("TUTO_case_%d", i++);
    MGTutorialCallback* pStep = Step(lw::Format("{ name = '%s', linear = %s, validate_when_tuto_off = %s }",
                                                sName.c_str(), c.bLinear ? "true" : "false",
                                                c.bValidate ? "true" : "false"));
    ASSERT_NE(pStep, nullptr);
    ASSERT_EQ(m_Tutorial.DisplayTutorialCallback(sName, ""), 0);
    EXPECT_EQ(pStep->IsDone(), c.bDone) << sName;
    const std::vector<str> vCalls = TakeCalls();
    EXPECT_EQ(!vCalls.empty(), c.bShown) << sName;
    EXPECT_EQ(!m_Tutorial.GetQueue().empty(), c.bQueued) << sName;
    if (c.bShown) {
      EXPECT_EQ(vCalls[0], "dialog scripts/tutodialog.lua tuto_name=" + sName + " callback= checkbox=true next=false");
    }
    Game().m_bTutoDialogShown = false;
    while (!m_Tutorial.GetQueue().empty()) ASSERT_EQ(m_Tutorial.Update(0.f), 0);
    TakeCalls();
  }
}

TEST_F(TutorialTest, QueuedStepsGoOnePerFrameOnceEachAndAStillBlockedOneIsDropped) {
  Step("{ name = 'TUTO_a' }");
  Step("{ name = 'TUTO_b' }");
  Step("{ name = 'TUTO_linear', linear = true }");
  Game().m_bTutoDialogShown = true;
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_a", ""), 0);
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_a", ""), 0);
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_b", ""), 0);
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_linear", ""), 0);
  ASSERT_EQ(m_Tutorial.GetQueue().size(), 3u);
  // Loading lets nothing go.
  Game().m_eGameState = GameState::LOADING;
  ASSERT_EQ(m_Tutorial.Update(0.f), 0);
  EXPECT_EQ(m_Tutorial.GetQueue().size(), 3u);
  Game().m_eGameState = GameState::PLAYING;
  // The dialog is still open: "TUTO_a" goes and is dropped, not done.
  ASSERT_EQ(m_Tutorial.Update(0.f), 0);
  EXPECT_EQ(m_Tutorial.GetQueue().size(), 2u);
  EXPECT_FALSE(MGTutorial::FindStep("TUTO_a")->IsDone());
  EXPECT_TRUE(TakeCalls().empty());
  Game().m_bTutoDialogShown = false;
  ASSERT_EQ(m_Tutorial.Update(0.f), 0);
  EXPECT_TRUE(MGTutorial::FindStep("TUTO_b")->IsDone());
  // A linear step is not held back by the message that step put up.
  Game().m_bTutoInformationShown = true;
  ASSERT_EQ(m_Tutorial.Update(0.f), 0);
  EXPECT_TRUE(MGTutorial::FindStep("TUTO_linear")->IsDone());
  EXPECT_EQ(TakeCalls().size(), 2u);
}

TEST_F(TutorialTest, ThePanelGetsTheDescriptionAndItsSecondPageAndTheViewGoesToTheObjectInPlay) {
  ASSERT_TRUE(Script()->DoLuaString("gBegun = 0 function F_begin() gBegun = gBegun + 1 end"));
  Step("{ name = 'TUTO_panel', faery_window = true, has_next_action = true, callback_begin = 'F_begin', "
       "callback_end = 'F_done' }");
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_panel", "Fernia"), 0);
  EXPECT_EQ(Script()->GetGlobalNumber("gBegun", 0), 1.0);
  ASSERT_EQ(Game().m_vViewed.size(), 1u);
  EXPECT_EQ(Game().m_vViewed[0], "Fernia");
  const std::vector<str> vCalls = TakeCalls();
  ASSERT_EQ(vCalls.size(), 2u);
  // The texts' keys: the panel shows them in the player's language whenever it shows them.
  EXPECT_EQ(vCalls[0], "tuto TUTO_panel_desc backgrounds/dialog/vignette_fee '' saved");
  EXPECT_EQ(vCalls[1], "tuto TUTO_panel_desc_next backgrounds/dialog/vignette_fee 'F_done' saved");
  // Outside play the view stays.
  Step("{ name = 'TUTO_paused', faery_window = true }");
  Game().m_eGameState = GameState::PAUSED;
  ASSERT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_paused", "Fernia"), 0);
  EXPECT_EQ(Game().m_vViewed.size(), 1u);
}

TEST_F(TutorialTest, AFailingBeginCallbackIsReportedAndStopsTheGameWindow) {
  Step("{ name = 'TUTO_broken', callback_begin = 'F_nowhere' }");
  EXPECT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_broken", ""), 1);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(TutorialTest, ANameOfNoStepIsAnErrorUnlessTheLevelHasNoStepAtAll) {
  EXPECT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_nowhere", ""), 0);
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 0);
  Step("{ name = 'TUTO_real' }");
  EXPECT_EQ(m_Tutorial.DisplayTutorialCallback("TUTO_nowhere", ""), 1);
  EXPECT_EQ(ErrorCount(ERROR_NULL_POINTER), 1);
  EXPECT_NE(ReadLog().find("pCallback != NULL"), str::npos);
  EXPECT_FALSE(m_Tutorial.TutorialCallbackIsDone("TUTO_nowhere"));
}

TEST_F(TutorialTest, PrerequisiteStepsHoldAStepBackAndOnlyLinearStepsAreCompletedAllAtOnce) {
  MGTutorialCallback* pFirst = Step("{ name = 'TUTO_first', linear = true }");
  MGTutorialCallback* pSecond = Step("{ name = 'TUTO_second', prerequisites = { 'TUTO_first' } }");
  EXPECT_FALSE(pSecond->ArePrerequisitesCompleted());
  MGTutorial::CompleteAllLinearSteps();
  EXPECT_TRUE(pFirst->IsDone());
  EXPECT_FALSE(pSecond->IsDone());
  EXPECT_TRUE(pSecond->ArePrerequisitesCompleted());
  pSecond->ApplySavedState(Table("{ name = 'TUTO_second', done = true }").get());
  EXPECT_TRUE(pSecond->IsDone());
}

TEST_F(TutorialTest, ATipShownLosesWeightDownToAFloorAndTheEndOfTheGameFiltersIt) {
  MGTip* pTip = MakeTip("{ name = 'TIP_a' }");
  MGTip* pLate = MakeTip("{ name = 'TIP_late', display_after_end_game = false }");
  ASSERT_TRUE(pTip && pLate);
  const float fExpected[] = {0.8f, 0.64f, 0.512f, 0.4096f, 0.32768f, 0.262144f, 0.2097152f, 0.2f, 0.2f};
  for (float f : fExpected) {
    pTip->Decay();
    EXPECT_NEAR(pTip->GetRandomWeight(), f, 1e-6f);
  }
  EXPECT_TRUE(pLate->IsCandidate(false));
  EXPECT_FALSE(pLate->IsCandidate(true));
  EXPECT_TRUE(pTip->IsCandidate(true));
  pTip->ApplySavedState(Table("{ name = 'TIP_a', random_weight = 0.7 }").get());
  EXPECT_FLOAT_EQ(pTip->GetRandomWeight(), 0.7f);
  pTip->ApplySavedState(Table("{ name = 'TIP_a' }").get());  // missing: kept
  EXPECT_FLOAT_EQ(pTip->GetRandomWeight(), 0.7f);
}

} // namespace
