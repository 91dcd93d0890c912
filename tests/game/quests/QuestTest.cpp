// A quest: its prerequisites, its start, its completion and its save block.
#include <gtest/gtest.h>

#include "game/core/MGTuning.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

// Builds quests from Lua table text with MakeQuest, and their elements with MakeElement, then
// calls the quest's own methods directly rather than running a game loop. The effects are read
// back from the game state, script globals, the error log and the window calls recorded in m_UI.
// Registered objects stay until TearDown deletes them all, so quests made in one test must have
// different names unless the earlier one is unregistered first.
class QuestObjectTest : public QuestTest {};

} // namespace

TEST_F(QuestObjectTest, CompletionPaysRunsItsEndAndSwitchesOffItsWorkPlacesButNotTheStocks) {
  TestSource* pPatch = AddSource("LD_strawberry_patch");
  auto* pStock = new TestFoodStock(HX2DObjectManager::GetAvailableID(Class::MG_SOURCE), "LD_reservoir", TVec2());
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pStock), 0);
  ASSERT_TRUE(Script()->DoLuaString("gEnded = 0 function F_end() gEnded = gEnded + 1 end"));
  // The element works at both kinds of place: it deposits at the stock and gathers at the patch.
  // Completion has to tell them apart, switching off the patch alone.
  MGQuestElement* pElement = MakeElement("{ name = 'QE01', interaction = 'LD_strawberry_patch' }",
                                         {AddWork(ActionType::DEPOSIT, pStock), AddWork(ActionType::GATHER, pPatch)});
  ASSERT_NE(pElement, nullptr);
  MGQuest* pQuest = MakeQuest("{ name = 'Q01', gain_feerie = 0, callback_end = 'F_end' }", {pElement});
  ASSERT_NE(pQuest, nullptr);
  EXPECT_EQ(pElement->GetParent(), pQuest);
  pPatch->AddDropPosition(TVec2(-80.f, 1195.f), 1);
  pStock->AddDropPosition(TVec2(10.f, 20.f), 1);
  // With gain_feerie at 0 the amount must come out unchanged, so any stray payment on completion
  // would show.
  const double dFaerie = Game().m_dFaerie;
  ASSERT_EQ(pQuest->SetCompleted(), 0);
  EXPECT_TRUE(pQuest->IsCompleted());
  EXPECT_DOUBLE_EQ(Game().m_dFaerie, dFaerie);
  EXPECT_EQ(EvalNumber("gEnded"), 1.0);
  EXPECT_EQ(Game().m_sSelectedQuest, "Q01");
  EXPECT_FALSE(pPatch->IsActivated());
  EXPECT_TRUE(pStock->IsActivated());
  // The switched-off work place has no drop position left to take, as its save reads back (a switched-off source
  // loads without them): a village saved with one taken there would come back different.
  EXPECT_FALSE(pPatch->HasDropPositions());
  // This stops the test when the list is empty, as front() on an empty list is undefined.
  ASSERT_EQ(pStock->GetDropPositions().size(), 1u);
  EXPECT_EQ(pStock->GetDropPositions().front().m_iUseCount, 1);
}

TEST_F(QuestObjectTest, AQuestWithoutElementsIsNeverCompletedByThem) {
  MGQuest* pQuest = MakeQuest("{ name = 'Q_empty' }", {});
  ASSERT_NE(pQuest, nullptr);
  // Only a script completes it; an empty list would count as all done.
  ASSERT_EQ(pQuest->NotifyCompleted(), 0);
  EXPECT_TRUE(pQuest->IsCompleted());
}

TEST_F(QuestObjectTest, PrerequisitesNameCompletedQuestsAndAMissingNameIsReported) {
  MGQuest* pFirst = MakeQuest("{ name = 'Q01' }", {});
  MGQuest* pSecond = MakeQuest("{ name = 'Q02', prerequisites = { 'Q01' } }", {});
  MGQuest* pBroken = MakeQuest("{ name = 'Q03', prerequisites = { 'Q01', 'Q_nowhere' } }", {});
  // An unknown prerequisite does not refuse the quest when it is built; the name is only reported
  // once the prerequisites are checked.
  ASSERT_NE(pBroken, nullptr);
  EXPECT_FALSE(pSecond->ArePrerequisitesCompleted());
  EXPECT_FALSE(pSecond->AreRequirementsMet());
  pFirst->SetCompletedFlag(true);
  EXPECT_TRUE(pSecond->ArePrerequisitesCompleted());
  EXPECT_TRUE(pSecond->AreRequirementsMet());
  // No window error so far, so the single one counted at the end comes from the check of Q03.
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
  // Q01 is completed by now, which leaves Q_nowhere as the reason for the false answer.
  EXPECT_FALSE(pBroken->ArePrerequisitesCompleted());
  EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), 1);
  EXPECT_NE(ReadLog().find("itQuest != mQuests.end()"), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, 1);
}

TEST_F(QuestObjectTest, InProgressWhenSomeWorkIsDoneAndThePopulationQuestUntilCompleted) {
  TestSource* pPatch = AddSource("LD_patch");
  // A patch at 100 means no work done and 50 means some. Q03 stays in progress although completed,
  // because its patch is at 50. Q_population ignores the patch and follows its completed flag, and
  // Q_population2 shows that the whole name has to match.
  const struct {
    const char* sName;
    float fPatch;
    bool bCompleted;
    bool bExpected;
  } cases[] = {
      {"Q01", 100.f, false, false},         {"Q02", 50.f, false, true},           {"Q03", 50.f, true, true},
      {"Q_population", 100.f, false, true}, {"Q_population", 100.f, true, false}, {"Q_population2", 100.f, false, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sName);
    // The counter gives each case an element name of its own, QE_0 to QE_5, since only the quest
    // is unregistered at the end of a pass.
    MGQuestElement* pElement =
        MakeElement(lw::Format("{ name = 'QE_%d', interaction = 'LD_patch', percentage = false }", i++));
    MGQuest* pQuest = MakeQuest(lw::Format("{ name = '%s' }", c.sName), {pElement});
    ASSERT_NE(pQuest, nullptr);
    // All cases share this one patch, so each sets its stock before asking.
    pPatch->m_fPercent = c.fPatch;
    pQuest->SetCompletedFlag(c.bCompleted);
    EXPECT_EQ(pQuest->IsInProgress(), c.bExpected);
    // Its name is free again for the next case.
    HX2DObjectManager::UnRegisterObject(pQuest->GetID());
  }
}

TEST_F(QuestObjectTest, TheFirstStartPutsTheQuestInTheTomeAndEveryStartRunsItsCallback) {
  // The callback appends the villager's name and a semicolon, so one string tells both how often
  // it ran and for whom. It returns true because a false result counts as a script error.
  ASSERT_TRUE(Script()->DoLuaString("gStarts = '' function F_start(s) gStarts = gStarts .. s .. ';' return true end"));
  MGQuest* pQuest =
      MakeQuest("{ name = 'Q01', callback_newstart = 'F_start', callback_bestiary = { 'page_farfadet', 'x' } }", {});
  MGQuest* pHidden = MakeQuest("{ name = 'Q_hidden', display_in_tome = false }", {});
  ASSERT_NE(pQuest, nullptr);
  MGCharacter* pFernia = MakeVillager("{ moral = 80 }", "Fernia");
  StandInGame& game = Game();
  MGTuning* pTuning = MGTuning::Get();
  ASSERT_EQ(pQuest->NewStart(pFernia), 0);
  EXPECT_TRUE(pQuest->HasBegun());
  EXPECT_TRUE(pQuest->IsCurrentlyInTome());
  EXPECT_TRUE(game.m_bTomeNewQuest);
  EXPECT_EQ(game.m_sSelectedQuest, "Q01");
  // Of the two names in callback_bestiary, the first is the page that gets set.
  EXPECT_EQ(pTuning->m_sBestiaryPage, "page_farfadet");
  EXPECT_EQ(TakeCalls(), std::vector<str>{"highlight tome once"});
  // Both values are cleared so that a second start setting them again would be noticed. TakeCalls
  // has already emptied the recorded calls.
  game.m_bTomeNewQuest = false;
  pTuning->m_sBestiaryPage = "";
  ASSERT_EQ(pQuest->NewStart(pFernia), 0);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_FALSE(game.m_bTomeNewQuest);
  EXPECT_EQ(pTuning->m_sBestiaryPage, "");
  EXPECT_EQ(Script()->GetGlobalString("gStarts", ""), "Fernia;Fernia;");
  ASSERT_EQ(pHidden->NewStart(pFernia), 0);
  EXPECT_TRUE(TakeCalls().empty());
  // A quest with display_in_tome false still gets the tome flag; what it lacks is the highlight of
  // the button.
  EXPECT_TRUE(pHidden->IsCurrentlyInTome());
}

TEST_F(QuestObjectTest, AFalseCallbackResultIsAScriptError) {
  ASSERT_TRUE(Script()->DoLuaString("function F_false() return false end"));
  MGQuest* pQuest = MakeQuest("{ name = 'Q01', callback_update = 'F_false', callback_newstart = 'F_false' }", {});
  EXPECT_EQ(pQuest->Update(16.f), 1);
  EXPECT_EQ(pQuest->NewStart(nullptr), 1);
  // One error for the update and one for the start, each of which also returned 1.
  EXPECT_EQ(ErrorCount(ERROR_SCRIPT), 2);
}

TEST_F(QuestObjectTest, TheSaveBlockKeepsItsBlankBeforeTheLastLineEnd) {
  MGQuest* pQuest = MakeQuest("{ name = 'Q01', has_begun = true }", {});
  pQuest->SetTested(true);
  // Starts as a failure, so the 0 expected below must have been written by the save.
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pQuest, &result);
  EXPECT_EQ(result, 0);
  // The comparison starts at the first of the four state lines, leaving out whatever the block
  // writes before them.
  const size_t iStart = sSaved.find("completed = ");
  ASSERT_NE(iStart, str::npos);
  EXPECT_EQ(sSaved.substr(iStart),
            "completed = false,\nhas_begun = true,\ncurrently_in_tome = false,\nis_tested = true, \n");
}
