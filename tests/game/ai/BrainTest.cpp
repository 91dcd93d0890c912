// The intention queue every brain shares, and the villager's queue runner: order, start and states of the
// intentions, keeping or deleting them when done, the save, and what happens when a Lua callback resets the brain
// that called it.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "tests/game/ai/BrainFixture.h"

namespace {

// The brain a Lua callback reaches through the test's globals.
MGBrain* g_pScriptedBrain = nullptr;

} // namespace

class QueueTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    LoadGardenGraph();
    m_pWalker = AddWalker<TestVillager>(Class::MG_CHARACTER, "Fernia", TVec2(-300.f, -250.f));
    lua_State* L = Script()->GetState();
    // ResetMyBrain(): what a scripted order does to the brain it reaches; SendMyBrainTo(x, y): a new walk.
    lua_pushcfunction(L, [](lua_State*) -> int {
      if (g_pScriptedBrain) g_pScriptedBrain->ResetIntentions(true);
      return 0;
    });
    lua_setglobal(L, "ResetMyBrain");
    lua_pushcfunction(L, [](lua_State* pState) -> int {
      const TVec2 v(static_cast<float>(lua_tonumber(pState, 1)), static_cast<float>(lua_tonumber(pState, 2)));
      if (g_pScriptedBrain) g_pScriptedBrain->SetIntention(CreateMove(false, "act_sent", v));
      return 0;
    });
    lua_setglobal(L, "SendMyBrainTo");
  }
  void TearDown() override {
    g_pScriptedBrain = nullptr;
    BrainTest::TearDown();
  }

  // A walk as a level script writes it, with its state and callbacks.
  MGMove* ScriptMove(const str& sName, TVec2 vTo, ActionState eState, const str& sCallbacks = "") {
    auto table = Table("{ name = '" + sName + "', state = " + std::to_string(static_cast<int>(eState)) +
                       ", destinationX = " + std::to_string(vTo.x) + ", destinationY = " + std::to_string(vTo.y) +
                       (sCallbacks.empty() ? "" : ", " + sCallbacks) + " }");
    MGMoveDesc desc;
    EXPECT_EQ(MGMove::LoadFromLua(table.get(), &desc, TVec2()), 0);
    auto* pMove = new MGMove();
    EXPECT_EQ(pMove->Create(&desc), 0) << ReadLog();
    return pMove;
  }

  MGCharacterBrain* VillagerBrain(std::list<MGAction*> lLastFirst) {
    auto* pBrain = m_pWalker->GiveBrain<MGCharacterBrain>("Brain of Fernia", 0x0E00, lLastFirst);
    m_pWalker->SetCharacterBrain(pBrain);
    g_pScriptedBrain = pBrain;
    return pBrain;
  }

  static std::vector<str> Names(const MGBrain* pBrain) {
    std::vector<str> v;
    for (const MGAction* p : pBrain->GetIntentions()) v.push_back(p->GetName());
    return v;
  }

  TestVillager* m_pWalker = nullptr;
};

TEST_F(QueueTest, CreateRunsTheIntentionsInTheOrderOfTheTextAndResumesTheOneInProgress) {
  // The constructors leave C, B, A for the text A, B, C.
  MGMove* pA = ScriptMove("A", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS,
                          "callback_retrieve_inprogress = 'on_retrieve', callback_hidden = 'on_hidden'");
  MGMove* pB = ScriptMove("B", TVec2(-100.f, -200.f), ActionState::HIDDEN, "callback_retrieve_inprogress = 'on_retrieve'");
  MGMove* pC = ScriptMove("C", TVec2(-100.f, -150.f), ActionState::HIDDEN);
  MGCharacterBrain* pBrain = VillagerBrain({pC, pB, pA});
  ASSERT_EQ(m_pWalker->m_iBrainCreateResult, 0) << ReadLog();
  EXPECT_EQ(Names(pBrain), std::vector<str>({"A", "B", "C"}));
  for (MGAction* p : pBrain->GetIntentions()) EXPECT_EQ(p->GetOwner(), m_pWalker);
  // Only the running one is resumed: its callback runs once, and its path is planned at its first step.
  EXPECT_EQ(Journal(), "on_retrieve,Fernia;");
  TVec2 vNext;
  pA->GetNextPosition(vNext);
  pB->GetNextPosition(vNext);
  EXPECT_FALSE(pA->GetWaypoints().empty());
  EXPECT_TRUE(pB->GetWaypoints().empty());
  EXPECT_EQ(pBrain->GetCurrentIntention(), pA);
  EXPECT_TRUE(IsRegistered(pBrain));
}

TEST_F(QueueTest, SetIntentionsHidesEveryActionBeforeStartingTheFirst) {
  MGCharacterBrain* pBrain = VillagerBrain({});
  const str sCallbacks = "callback_inprogress = 'on_progress', callback_hidden = 'on_hidden'";
  MGMove* pA = ScriptMove("A", TVec2(-100.f, -250.f), ActionState::NONE, sCallbacks);
  MGMove* pB = ScriptMove("B", TVec2(-100.f, -200.f), ActionState::NONE, sCallbacks);
  ClearJournal();
  ASSERT_EQ(pBrain->SetIntentions({pA, pB}), 0) << ReadLog();
  EXPECT_EQ(Journal(), "on_hidden;on_hidden;on_progress,Fernia;");
  EXPECT_EQ(pA->GetState(), ActionState::IN_PROGRESS);
  EXPECT_EQ(pB->GetState(), ActionState::HIDDEN);
  EXPECT_EQ(Names(pBrain), std::vector<str>({"A", "B"}));
}

TEST_F(QueueTest, SetIntentionDropsTheQueueWithoutTheBaseRunningACancelCallback) {
  MGMove* pOld = ScriptMove("old", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS, "callback_cancel = 'on_cancel'");
  auto* pCreature = AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "Bee_01", TVec2(-300.f, -250.f));
  // A brain of the base kind: it drops its queue as it is, no callback.
  struct PlainBrain : MGBrain {
    using MGBrain::MGBrain;
    ErrorCodeID UpdateIntentions(float) override { return 0; }
  };
  PlainBrain* pBrain = pCreature->GiveBrain<PlainBrain>("Bee brain", 0x1100, {pOld});
  ClearJournal();
  const ObjectID oldID = pOld->GetID();
  MGMove* pNew = CreateMove(false, "", TVec2(-200.f, -250.f));
  ASSERT_EQ(pBrain->SetIntention(pNew), 0);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(oldID), nullptr);
  EXPECT_EQ(pBrain->GetCurrentIntention(), pNew);

  // The villager's brain cancels the running intention first.
  MGMove* pRunning = ScriptMove("running", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS, "callback_cancel = 'on_cancel'");
  MGCharacterBrain* pVillagerBrain = VillagerBrain({pRunning});
  ClearJournal();
  ASSERT_EQ(pVillagerBrain->SetIntention(CreateMove(false, "", TVec2(-200.f, -250.f))), 0);
  EXPECT_EQ(Journal(), "on_cancel,Fernia;");
}

TEST_F(QueueTest, SavesEachIntentionThenCanThink) {
  MGCharacterBrain* pBrain = VillagerBrain({});
  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*pBrain, &result),
            "can_think = true,\n"
            "wait_timer_is_paused = false,\n"
            "wait_timer_length = 0.000000,\n"
            "wait_timer_time_left = 0.000000,\n"
            "cannot_auto_recolt_timer_is_paused = false,\n"
            "cannot_auto_recolt_timer_length = 0.000000,\n"
            "cannot_auto_recolt_timer_time_left = 0.000000,\n"
            "standby = false,\n");
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(pBrain->HasActionOfType(static_cast<int>(ActionType::MOVE)));

  MGMove* pMove = ScriptMove("walk", TVec2(-100.f, -250.f), ActionState::HIDDEN);
  pBrain = VillagerBrain({pMove});
  const str sText = SaveToText(*pBrain, &result);
  EXPECT_EQ(sText.find("Move\n{\nstate = 3,\n"), 0u) << sText;
  EXPECT_NE(sText.find("},\ncan_think = true,\n"), str::npos) << sText;
  EXPECT_TRUE(pBrain->HasActionOfType(static_cast<int>(ActionType::MOVE)));
  EXPECT_EQ(MGBrain::CountActionsOfType(pBrain->GetIntentions().begin(), pBrain->GetIntentions().end(),
                                        static_cast<int>(ActionType::FLEE)),
            0);
}

TEST_F(QueueTest, TheVillagersDescriptionComesFromItsOwnTable) {
  auto table = Table(
      "{ quest = 'QE_x', partner_name = 'Willowen', wait_timer_is_paused = false, wait_timer_length = 12.5, "
      "cannot_auto_recolt_timer_time_left = 3, can_think = false, standby = true }");
  MGCharacterBrainDesc desc;
  ASSERT_EQ(MGCharacterBrain::LoadFromLua(table.get(), "Fernia", &desc), 0);
  EXPECT_EQ(desc.m_sName, "Brain of Fernia");
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(desc.m_ObjectID), Class::MG_CHARACTER_BRAIN);
  EXPECT_EQ(desc.m_sQuestElement, "QE_x");
  EXPECT_EQ(desc.m_sQuestElementToLoad, "");
  EXPECT_EQ(desc.m_sPartnerName, "Willowen");
  EXPECT_FALSE(desc.m_bCanThink);
  EXPECT_TRUE(desc.m_bStandby);
  EXPECT_FALSE(desc.m_pTimer->m_bPaused);
  EXPECT_EQ(desc.m_pTimer->m_fLength, 12.5f);
  EXPECT_EQ(desc.m_pTimer->m_fTimeLeft, 0.f);
  EXPECT_FALSE(desc.m_pCannotAutoGatherYetTimer->m_bPaused);
  EXPECT_EQ(desc.m_pCannotAutoGatherYetTimer->m_fTimeLeft, 3.f);
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(desc.m_pTimer->m_ObjectID), Class::HX2D_TIMER);
}

// What stays in the queue once done, by who built the action.
TEST_F(QueueTest, ScriptActionsStayDoneFactoryWalksAreDeletedAndAFinishedQueueIsDropped) {
  MGMove* pScripted = ScriptMove("to the oak", TVec2(-250.f, -250.f), ActionState::IN_PROGRESS);
  MGMove* pQueued = ScriptMove("back", TVec2(-300.f, -250.f), ActionState::HIDDEN);
  MGCharacterBrain* pBrain = VillagerBrain({pQueued, pScripted});
  const ObjectID scriptedID = pScripted->GetID();
  ASSERT_TRUE(RunFrames(30, 50.f)) << ReadLog();
  // 50 pixels at 100 per second: done within the first second, the second walk likewise.
  EXPECT_EQ(m_pWalker->GetPosition().x, -300.f);
  // Both were done and kept until the frame that found no intention running dropped the queue.
  EXPECT_TRUE(pBrain->GetIntentions().empty());
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(scriptedID), nullptr);

  MGMove* pMade = CreateMove(false, "act_sent", TVec2(-280.f, -250.f));
  MGMove* pAfter = ScriptMove("after", TVec2(-260.f, -250.f), ActionState::HIDDEN);
  ASSERT_EQ(pBrain->SetIntentions({pMade, pAfter}), 0);
  const ObjectID madeID = pMade->GetID();
  // 20 pixels: one frame of 200 ms lands the walker, the walk is done and deleted at once, the next starts.
  ASSERT_TRUE(RunFrames(1, 200.f));
  EXPECT_EQ(m_pWalker->GetPosition().x, -280.f);
  ASSERT_TRUE(RunFrames(1, 200.f));
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(madeID), nullptr);
  EXPECT_EQ(Names(pBrain), std::vector<str>({"after"}));
  EXPECT_EQ(pAfter->GetState(), ActionState::IN_PROGRESS);
  ASSERT_TRUE(RunFrames(1, 200.f));
  EXPECT_EQ(pAfter->GetState(), ActionState::DONE);
  EXPECT_EQ(Names(pBrain), std::vector<str>({"after"}));
}

TEST_F(QueueTest, AQueueThatNeverStartedIsDroppedOnTheFirstFrame) {
  MGMove* pA = ScriptMove("A", TVec2(-100.f, -250.f), ActionState::NONE);
  MGMove* pB = ScriptMove("B", TVec2(-100.f, -200.f), ActionState::NONE);
  MGCharacterBrain* pBrain = VillagerBrain({pB, pA});
  ASSERT_TRUE(RunFrames(1, 16.f));
  EXPECT_TRUE(pBrain->GetIntentions().empty());
  EXPECT_EQ(m_pWalker->GetPosition().x, -300.f);
  EXPECT_EQ(ReadLog(), "");
}

// The walk a villager needs before putting an object down.
TEST_F(QueueTest, InitializeIntentionsWalksToTheDepositPointFirst) {
  auto table = Table("{ label = 'act_put_down', depositx = -150, deposity = -250, state = 0 }");
  MGDepositObjectDesc desc;
  ASSERT_EQ(MGDepositObject::LoadFromLua(table.get(), &desc), 0);
  auto* pDeposit = new MGDepositObject();
  ASSERT_EQ(pDeposit->Create(&desc), 0);
  MGCharacterBrain* pBrain = VillagerBrain({pDeposit});
  ASSERT_EQ(pBrain->InitializeIntentions(true), 0) << ReadLog();
  ASSERT_EQ(pBrain->GetIntentions().size(), 2u);
  auto* pApproach = dynamic_cast<MGMove*>(pBrain->GetIntentions().front());
  ASSERT_NE(pApproach, nullptr);
  EXPECT_EQ(pApproach->GetState(), ActionState::IN_PROGRESS);
  EXPECT_FALSE(pApproach->IsKeptWhenDone());
  EXPECT_EQ(pApproach->GetDestination().x, -150.f);
  EXPECT_EQ(pApproach->GetLocation(), "act_put_down");
  EXPECT_EQ(pDeposit->GetState(), ActionState::HIDDEN);

  // Already there: no walk.
  m_pWalker->SetPosition(TVec2(-150.f, -250.f), false);
  table = Table("{ depositx = -150, deposity = -250 }");
  MGDepositObjectDesc again;
  ASSERT_EQ(MGDepositObject::LoadFromLua(table.get(), &again), 0);
  auto* pHere = new MGDepositObject();
  ASSERT_EQ(pHere->Create(&again), 0);
  pBrain = VillagerBrain({pHere});
  ASSERT_EQ(pBrain->InitializeIntentions(true), 0);
  EXPECT_EQ(pBrain->GetIntentions().size(), 1u);
  EXPECT_EQ(pHere->GetState(), ActionState::IN_PROGRESS);
}

// A callback of the running intention gives the villager new orders: the runner leaves the old intention alone
// (it left the queue, and goes when the frame's update is over) and the new orders run from the next frame.
TEST_F(QueueTest, ACallbackThatResetsItsOwnBrainEndsTheStep) {
  struct Case {
    const char* sWhat;
    const char* sCallbacks;
    bool bFinishFirst;  // the walk is done in the first frame, so that its done callback runs
    size_t uQueueAfter;
  } cases[] = {
      {"update resets", "callback_update = 'ResetOwn'", false, 0},
      {"update sends elsewhere", "callback_update = 'SendElsewhere'", false, 1},
      {"done resets", "callback_done = 'ResetOwn'", true, 0},
      {"done sends elsewhere", "callback_done = 'SendElsewhere'", true, 1},
  };
  Script()->DoLuaString("function SendElsewhere() SendMyBrainTo(-390, -290) return true end "
                        "function ResetOwn() ResetMyBrain() return true end");
  for (const Case& c : cases) {
    m_pWalker->SetPosition(TVec2(-300.f, -250.f), false);
    // A walk to where the walker stands is done at once.
    MGMove* pRunning = ScriptMove("running", TVec2(c.bFinishFirst ? -300.f : -100.f, -250.f),
                                  ActionState::IN_PROGRESS, c.sCallbacks);
    MGMove* pNext = ScriptMove("next", TVec2(-100.f, -200.f), ActionState::HIDDEN);
    MGCharacterBrain* pBrain = VillagerBrain({pNext, pRunning});
    const ObjectID runningID = pRunning->GetID();
    ASSERT_TRUE(RunFrames(1, 50.f)) << c.sWhat << "\n" << ReadLog();
    // Gone, and the intention behind it was never started by the runner.
    EXPECT_EQ(HX2DObjectManager::GetObjectByID(runningID), nullptr) << c.sWhat;
    EXPECT_EQ(pBrain->GetIntentions().size(), c.uQueueAfter) << c.sWhat;
    if (c.uQueueAfter) {
      auto* pSent = dynamic_cast<MGMove*>(pBrain->GetCurrentIntention());
      ASSERT_NE(pSent, nullptr) << c.sWhat;
      EXPECT_EQ(pSent->GetDestination().x, -390.f) << c.sWhat;
      ASSERT_TRUE(RunFrames(40, 50.f)) << c.sWhat;
      EXPECT_EQ(m_pWalker->GetPosition().x, -390.f) << c.sWhat;
    }
    EXPECT_EQ(ReadLog(), "") << c.sWhat;
  }
}

// A cancel callback that gives new orders while the brain resets: the old queue goes, the new orders stay.
TEST_F(QueueTest, ACancelCallbackThatGivesNewOrdersKeepsThem) {
  Script()->DoLuaString("function SendElsewhere() SendMyBrainTo(-390, -290) return true end");
  MGMove* pRunning = ScriptMove("running", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS,
                                "callback_cancel = 'SendElsewhere'");
  MGCharacterBrain* pBrain = VillagerBrain({pRunning});
  const ObjectID runningID = pRunning->GetID();
  ASSERT_EQ(pBrain->ResetIntentions(true), 0) << ReadLog();
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(runningID), nullptr);
  ASSERT_EQ(pBrain->GetIntentions().size(), 1u);
  EXPECT_EQ(dynamic_cast<MGMove*>(pBrain->GetCurrentIntention())->GetDestination().x, -390.f);
}

TEST_F(QueueTest, ResetStopsTheVillagerAndRewindsItsWaitTimer) {
  MGMove* pRunning = ScriptMove("running", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS);
  MGCharacterBrain* pBrain = VillagerBrain({pRunning});
  ASSERT_TRUE(RunFrames(1, 50.f));
  EXPECT_EQ(m_pWalker->GetDirection().x, 1.f);
  ASSERT_EQ(pBrain->ResetIntentions(false), 0);
  EXPECT_EQ(m_pWalker->GetDirection().x, 0.f);
  EXPECT_TRUE(pBrain->GetWaitTimer()->IsPaused());
  EXPECT_TRUE(pBrain->GetIntentions().empty());
  // Thinking switched off without a job clears the queue as well.
  pBrain->SetIntention(CreateMove(false, "", TVec2(-200.f, -250.f)));
  ASSERT_EQ(pBrain->DisableThink(true), 0);
  EXPECT_TRUE(pBrain->GetIntentions().empty());
  EXPECT_FALSE(pBrain->CanThink());
}

// A cancel callback that fails stops the reset: the queue stays as it was, and the action that was to replace it
// is released rather than left in the registry with no queue to hold it.
TEST_F(QueueTest, ARefusedResetKeepsTheQueueAndReleasesTheNewcomer) {
  Script()->DoLuaString("function RefuseCancel() return false end");
  MGMove* pRunning = ScriptMove("running", TVec2(-100.f, -250.f), ActionState::IN_PROGRESS,
                                "callback_cancel = 'RefuseCancel'");
  MGCharacterBrain* pBrain = VillagerBrain({pRunning});
  MGMove* pNewcomer = CreateMove(false, "", TVec2(-200.f, -250.f));
  const ObjectID newcomerID = pNewcomer->GetID();
  EXPECT_EQ(pBrain->SetIntention(pNewcomer), 1);
  EXPECT_EQ(ErrorCount(2), 1);
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(newcomerID), nullptr);
  EXPECT_EQ(Names(pBrain), std::vector<str>({"running"}));
  EXPECT_EQ(pBrain->GetCurrentIntention(), pRunning);
}

// The partner the level names is found once the level is loaded; a name nobody has is an error.
TEST_F(QueueTest, ThePartnerNamedByTheLevelIsFoundAfterLoading) {
  auto* pWillowen = AddWalker<TestVillager>(Class::MG_CHARACTER, "Willowen", TVec2(-250.f, -250.f));
  auto* pHerBrain = pWillowen->GiveBrain<MGCharacterBrain>("Brain of Willowen", 0x0E01);
  pWillowen->SetCharacterBrain(pHerBrain);
  struct Case {
    const char* sPartner;
    ErrorCodeID iResult;
    MGCharacterBrain* pExpected;
  } cases[] = {{"Willowen", 0, pHerBrain}, {"", 0, nullptr}, {"Nobody", 1, nullptr}};
  for (const Case& c : cases) {
    auto table = Table(lw::Format("{ partner_name = '%s' }", c.sPartner));
    MGCharacterBrainDesc desc;
    ASSERT_EQ(MGCharacterBrain::LoadFromLua(table.get(), "Fernia", &desc), 0);
    auto* pBrain = new MGCharacterBrain(m_pWalker);
    ASSERT_EQ(pBrain->Create(&desc), 0) << c.sPartner;
    EXPECT_EQ(pBrain->PostCreate(), c.iResult) << c.sPartner;
    EXPECT_EQ(pBrain->GetPartnerBrain(), c.pExpected) << c.sPartner;
    HX2DObjectManager::UnRegisterObject(pBrain->GetID());
  }
  EXPECT_EQ(ErrorCount(8), 2);  // the lookup's own report, then the brain's
}
