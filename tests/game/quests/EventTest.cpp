// The random events and their scheduler: the weighted walk, an event's cycle, the scheduler's timers and cap, the
// dialog it queues, and what a save gives back.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/HX2DDialogCommand.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGRandom.h"
#include "game/quests/MGEvent.h"
#include "game/quests/MGEventManager.h"
#include "sdk/core/TRandom.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

// Drives single events and their scheduler by hand, each test building its objects from Lua text
// and then stepping simulated time. Durations and delays in Lua, and the times read from a timer,
// are in seconds, while Update and Simulate take milliseconds: Update(10000.f) uses up a duration
// of 10. Results are read back from the timers, from the Lua counters that the callbacks raise,
// and from the calls recorded by the fixture. TakeCalls empties that record, so it is called just
// before a step whose calls are to be checked.
class EventTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    Game().m_eGameState = GameState::PLAYING;
    // Both callbacks answer true because a begin callback that answers false makes Start fail. The
    // counters go back to 0 for each test, and a failed assertion here keeps the test body from
    // running.
    ASSERT_TRUE(Script()->DoLuaString("gBegun = 0 gEnded = 0 "
                                      "function F_begin() gBegun = gBegun + 1 return true end "
                                      "function F_end() gEnded = gEnded + 1 return true end"));
  }

  // A scheduler is never handed these events, yet it picks among them: making one is enough to put
  // it in the draw.
  MGEvent* MakeEvent(const str& sLua) { return BuildObject<MGEvent, MGEventDesc>(sLua, Class::MG_EVENT, &MGEvent::LoadFromLua); }
  // A missing global reads as -1, which no counter starting from 0 can reach.
  double Number(const char* sGlobal) { return Script()->GetGlobalNumber(sGlobal, -1.0); }
  // Gives -1 for an event without a timer, to tell it from a timer that has run down to 0.
  static float TimeLeft(const MGEvent* pEvent) { return pEvent->GetTimer() ? pEvent->GetTimer()->GetTimeLeft() : -1.f; }
};

// The draw fR is on the scale of the summed weights, not 0 to 1: weights 1, 1, 2 allow draws up to
// 4.
struct PickCase {
  std::vector<float> vWeights;
  float fR;
  int iExpected;
};

TEST(WeightedPick, TheFirstCandidateAtWhichTheSumReachesTheDrawNeverPastTheLast) {
  const PickCase cases[] = {
      {{1.f, 1.f, 2.f}, 2.5f, 2},   // 1, 2, then 4 reaches 2.5
      {{1.f, 1.f, 2.f}, 0.f, 0},    // a draw of 0 takes the first
      {{1.f, 1.f, 2.f}, 1.f, 0},    // reached exactly: the sum is not passed
      {{1.f, 1.f, 2.f}, 1.5f, 1},
      {{0.f, 0.f, 0.f}, 0.f, 0},    // all weights 0: the first
      {{-3.f, 2.f}, 1.f, 1},        // a negative weight counts 0
      {{1.f, 1.f}, 5.f, 1},         // rounding past the total stops at the last
      {{1.f}, 0.5f, 0},
  };
  for (const PickCase& c : cases) {
    auto it = MGRandom::WeightedPick(c.vWeights.begin(), c.vWeights.end(), c.fR, [](float f) { return f; });
    EXPECT_EQ(it - c.vWeights.begin(), c.iExpected) << "r = " << c.fR;
  }
  std::vector<float> vEmpty;
  // An empty range gives back its end, so a caller has to compare with the end before using the
  // result.
  EXPECT_TRUE(MGRandom::WeightedPick(vEmpty.begin(), vEmpty.end(), 0.f, [](float f) { return f; }) == vEmpty.end());
}

TEST(RandomRange, BoundsGivenTheWrongWayRoundAreSwapped) {
  InitRandomGenerator();
  // One draw could fall inside the bounds by luck, so the check is repeated. Both 3 and 9 are
  // allowed results.
  for (int i = 0; i < 50; ++i) {
    const int iValue = MGRandom::Range(9, 3);
    EXPECT_GE(iValue, 3);
    EXPECT_LE(iValue, 9);
  }
  EXPECT_EQ(MGRandom::Range(4, 4), 4);
  ReleaseRandomGenerator();
}

// Seconds of the event's life, the state after each step: accepted, refused, and a one-shot.
TEST_F(EventTest, AcceptedRefusedAndOneShotEventsGoThroughTheirCycle) {
  MGEvent* pAccepted = MakeEvent("{ name = 'EV_a', duration = 10, delay = 20, callback_begin = 'F_begin', "
                                 "callback_end = 'F_end' }");
  MGEvent* pRefused = MakeEvent("{ name = 'EV_r', duration = 10, delay = 20 }");
  MGEvent* pOnce = MakeEvent("{ name = 'EV_o', duration = 5, delay = 5, can_be_triggered_multiple_times = false }");
  ASSERT_TRUE(pAccepted && pRefused && pOnce);
  EXPECT_TRUE(pAccepted->IsCandidate());

  ASSERT_EQ(pAccepted->Start(), 0);
  EXPECT_EQ(Number("gBegun"), 1.0);
  EXPECT_TRUE(pAccepted->IsActive());
  EXPECT_FALSE(pAccepted->IsCandidate());
  EXPECT_FLOAT_EQ(TimeLeft(pAccepted), 10.f);
  // The step is exactly the 10 s duration, so the timer read below is the untouched 20 s delay.
  ASSERT_EQ(pAccepted->Update(10000.f), 0);  // the duration is over: the end runs, the cooldown starts
  EXPECT_FALSE(pAccepted->IsActive());
  EXPECT_EQ(Number("gEnded"), 1.0);
  EXPECT_FLOAT_EQ(TimeLeft(pAccepted), 20.f);
  EXPECT_FALSE(pAccepted->IsCandidate());
  // Once the delay is over the event has no timer at all, and it can be drawn again.
  ASSERT_EQ(pAccepted->Update(20000.f), 0);
  EXPECT_EQ(pAccepted->GetTimer(), nullptr);
  EXPECT_TRUE(pAccepted->IsCandidate());

  // One timer covers both: 10 + 20 = 30 s, so a refused event stays out of the draw as long as an
  // accepted one does. The steps of 29 s and 1 s below show that it returns only at the end.
  pRefused->SetAsUsed();  // refused: the delay and the duration
  EXPECT_FLOAT_EQ(TimeLeft(pRefused), 30.f);
  EXPECT_FALSE(pRefused->IsCandidate());
  ASSERT_EQ(pRefused->Simulate(29000.f), 0);
  EXPECT_FALSE(pRefused->IsCandidate());
  ASSERT_EQ(pRefused->Simulate(1000.f), 0);
  EXPECT_TRUE(pRefused->IsCandidate());

  // Goes through 5 s of duration and 5 s of delay like the others. With no timer left, it is
  // CanStart that keeps it out, and a further 100 s does not change that.
  ASSERT_EQ(pOnce->Start(), 0);
  ASSERT_EQ(pOnce->Update(5000.f), 0);
  ASSERT_EQ(pOnce->Update(5000.f), 0);
  EXPECT_EQ(pOnce->GetTimer(), nullptr);
  EXPECT_FALSE(pOnce->CanStart());
  ASSERT_EQ(pOnce->Update(100000.f), 0);
  EXPECT_FALSE(pOnce->IsCandidate());
}

TEST_F(EventTest, ABeginCallbackAnsweringFalseIsAScriptErrorAndTheEventDoesNotStart) {
  ASSERT_TRUE(Script()->DoLuaString("function F_no() return false end"));
  MGEvent* pEvent = MakeEvent("{ name = 'EV_no', duration = 3, callback_begin = 'F_no' }");
  ASSERT_NE(pEvent, nullptr);
  // The callback's answer decides the start: on false, Start returns 1, the event stays inactive
  // and one script error is counted.
  EXPECT_EQ(pEvent->Start(), 1);
  EXPECT_FALSE(pEvent->IsActive());
  EXPECT_EQ(ErrorCount(ERROR_SCRIPT), 1);
}

TEST_F(EventTest, PrerequisitesAreStepsElementsOrQuestsAndANameOfNoneIsPassedOverWithOneWarning) {
  MGQuest* pQuest = MakeQuest("{ name = 'Q01' }", {});
  ASSERT_NE(pQuest, nullptr);
  MGEvent* pEvent = MakeEvent("{ name = 'EV_p', prerequisites = { 'Q01', 'Q_nowhere' } }");
  ASSERT_NE(pEvent, nullptr);
  EXPECT_FALSE(pEvent->IsCandidate());
  // Completing Q01 alone makes the event a candidate, which shows that the unknown name does not
  // block it.
  pQuest->SetCompletedFlag(true);
  EXPECT_TRUE(pEvent->IsCandidate());
  // Silent at every check: only the load says it, once.
  EXPECT_EQ(ErrorCount(ERROR_KEY_MISSING), 0);
  // Called after the checks above so that their silence can be tested first. The warning goes to
  // the log and raises no window error.
  ASSERT_EQ(pEvent->PostCreate(), 0);
  const str sLog = ReadLog();
  EXPECT_NE(sLog.find("\"Q_nowhere\""), str::npos);
  EXPECT_EQ(sLog.find("\"Q01\", which"), str::npos);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);
}

TEST_F(EventTest, TheSchedulerPicksAfterItsDelayCountsToItsCapAndWaitsForTheNextWindow) {
  MakeEvent("{ name = 'EV_a', duration = 100, delay = 100 }");
  MakeEvent("{ name = 'EV_b', duration = 100, delay = 100 }");
  MGEventManager manager;
  MGEventManagerDesc desc;
  // Equal minimum and maximum turn the random delay into exactly 10 s, so the steps below can land
  // on its end.
  ASSERT_EQ(MGEventManager::LoadFromLua(Table("{ minimum_apparition_delay = 10, maximum_apparition_delay = 10, "
                                              "time_by_maximum_apparitions = 100, maximum_apparitions = 1 }").get(), &desc), 0);
  ASSERT_EQ(manager.Create(desc), 0);
  EXPECT_FLOAT_EQ(manager.GetApparitionTimer()->GetTimeLeft(), 10.f);

  // The linear tutorial holds both timers.
  Game().m_bInLinearTutorial = true;
  // These 20 s would end the 10 s delay if the tutorial did not hold it.
  ASSERT_EQ(manager.Update(20000.f), 0);
  EXPECT_FLOAT_EQ(manager.GetApparitionTimer()->GetTimeLeft(), 10.f);
  EXPECT_FLOAT_EQ(manager.GetMaximumApparitionTimer()->GetTimeLeft(), 100.f);
  Game().m_bInLinearTutorial = false;

  TakeCalls();
  ASSERT_EQ(manager.Update(10000.f), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 1);
  const str sPicked = manager.GetLastTriggeredEventName();
  // The draw is random, so either name is right, and the expected dialog is built from the one
  // picked: EV_a gives EV_a_desc and EV_a_accept.
  EXPECT_TRUE(sPicked == "EV_a" || sPicked == "EV_b");
  std::vector<str> vCalls = TakeCalls();
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls[0], "dialog scripts/eventdialog.lua text_begin=" + sPicked + "_desc text_accept=" + sPicked +
                           "_accept title=" + sPicked + " event_name=" + sPicked);

  // At the cap the delay waits at 0; the next window brings the event on its first frame.
  ASSERT_EQ(manager.Update(10000.f), 0);
  ASSERT_EQ(manager.Update(10000.f), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 1);
  EXPECT_TRUE(manager.GetApparitionTimer()->HasEnded());
  EXPECT_TRUE(TakeCalls().empty());
  // The window has already run 10 + 10 + 10 = 30 s, the tutorial's 20 s not counting, so 70 s end
  // it exactly. The count is still 0 after this update: the waiting event is picked in the next
  // one.
  ASSERT_EQ(manager.Update(70000.f), 0);  // the window ends: the count goes back to 0
  EXPECT_EQ(manager.GetEventsTriggered(), 0);
  // A step of no length is enough, since the delay had already ended.
  ASSERT_EQ(manager.Update(0.f), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 1);
  EXPECT_EQ(TakeCalls().size(), 1u);
}

TEST_F(EventTest, WithoutACandidateNothingIsShownOrCountedButANewDelayStarts) {
  MGEvent* pEvent = MakeEvent("{ name = 'EV_a', duration = 1, delay = 1 }");
  // Puts the only event on its timer, which leaves the scheduler nothing to draw.
  pEvent->SetAsUsed();
  MGEventManager manager;
  MGEventManagerDesc desc;
  ASSERT_EQ(MGEventManager::LoadFromLua(Table("{ minimum_apparition_delay = 5, maximum_apparition_delay = 9, "
                                              "time_by_maximum_apparitions = 100, maximum_apparitions = 0 }").get(), &desc), 0);
  ASSERT_EQ(manager.Create(desc), 0);
  TakeCalls();
  // Finding no candidate is not an error: the call returns 0 and draws a new delay between 5 and 9
  // s.
  ASSERT_EQ(manager.TriggerEvent(false), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 0);
  EXPECT_EQ(manager.GetLastTriggeredEventName(), "");
  EXPECT_TRUE(TakeCalls().empty());
  const float fDelay = manager.GetApparitionTimer()->GetTimeLeft();
  EXPECT_GE(fDelay, 5.f);
  EXPECT_LE(fDelay, 9.f);
  // maximum_apparitions 0: the timer never picks.
  ASSERT_EQ(manager.Update(60000.f), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 0);
}

TEST_F(EventTest, AMissingNumberIsReportedAndLeavesTheSchedulerOff) {
  MGEventManager manager;
  MGEventManagerDesc desc;
  // The window length, time_by_maximum_apparitions, is left out. The load returns 1 and the log
  // quotes the condition that failed.
  EXPECT_EQ(MGEventManager::LoadFromLua(Table("{ minimum_apparition_delay = 10, maximum_apparition_delay = 20, "
                                              "maximum_apparitions = 2 }").get(), &desc), 1);
  EXPECT_EQ(ErrorCount(ERROR_MISSING_PARAMETER), 1);
  EXPECT_NE(ReadLog().find("pEMDesc->m_iTimeByMaximumApparitions != -1"), str::npos);
  EXPECT_EQ(manager.Create(desc), 1);
  EXPECT_FALSE(manager.IsConfigured());
  MakeEvent("{ name = 'EV_a' }");
  // Even with an event to pick and a huge step, an unconfigured scheduler returns 0 and does
  // nothing, so its Update can still be called.
  ASSERT_EQ(manager.Update(1e9f), 0);
  EXPECT_EQ(manager.GetEventsTriggered(), 0);
}

TEST_F(EventTest, ASavedCoolingEventGetsItsTimerBackAndOnlyARunningOneStartsAgain) {
  MGEvent* pCooling = MakeEvent("{ name = 'EV_c', duration = 10, delay = 20, callback_begin = 'F_begin' }");
  MGEvent* pRunning = MakeEvent("{ name = 'EV_r', duration = 10, delay = 20, callback_begin = 'F_begin' }");
  // The saved length of 20 is the event's delay, so this one was cooling: it gets its 7 s back and
  // its begin callback does not run.
  ASSERT_EQ(pCooling->ApplySavedState(Table("{ name = 'EV_c', timer_length = 20, timer_time_left = 7, "
                                            "active = false, can_start = false }").get()), 0);
  EXPECT_EQ(Number("gBegun"), 0.0);
  EXPECT_FALSE(pCooling->IsActive());
  EXPECT_FLOAT_EQ(TimeLeft(pCooling), 7.f);
  // A running event runs its begin callback again, but keeps the saved 4 s and not a fresh 10.
  ASSERT_EQ(pRunning->ApplySavedState(Table("{ name = 'EV_r', timer_length = 10, timer_time_left = 4, "
                                            "active = true, can_start = false }").get()), 0);
  EXPECT_EQ(Number("gBegun"), 1.0);
  EXPECT_TRUE(pRunning->IsActive());
  EXPECT_FLOAT_EQ(TimeLeft(pRunning), 4.f);
  // Hostile numbers count as absent: no timer comes back.
  MGEvent* pOther = MakeEvent("{ name = 'EV_o' }");
  // In Lua 0/0 is not a number and 1/0 is infinite. The load still succeeds.
  ASSERT_EQ(pOther->ApplySavedState(Table("{ name = 'EV_o', timer_length = 0/0, timer_time_left = 1/0 }").get()), 0);
  EXPECT_EQ(pOther->GetTimer(), nullptr);
  // Numbers beyond the float range come back as the longest timer, never an infinite one.
  MGEvent* pHuge = MakeEvent("{ name = 'EV_h' }");
  // 1e300 is a finite double but far above the largest float, about 3.4e38, so it is cut down to
  // that limit.
  ASSERT_EQ(pHuge->ApplySavedState(Table("{ name = 'EV_h', timer_length = 1e300, timer_time_left = 1e300 }").get()),
            0);
  ASSERT_NE(pHuge->GetTimer(), nullptr);
  EXPECT_FLOAT_EQ(pHuge->GetTimer()->GetLength(), std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(TimeLeft(pHuge), std::numeric_limits<float>::max());
}

TEST_F(EventTest, AHostileNameReachesTheDialogAsItIsAndChangesNoCode) {
  // The quotes, the closing brackets, the comment sign and the line break could each end or break
  // a Lua string if they were pasted in unescaped.
  const str sName = "EV_\"x\"]] ; os = nil --\n";
  const str sChunk = HX2DDialogCommand("scripts/eventdialog.lua", {{"title", sName}, {"checkbox", true}});
  ASSERT_TRUE(Script()->DoLuaString("gCommandQueue = {} " + sChunk));
  // The command only queues a function, so DisplayDialog can be defined afterwards, before the
  // queue is run. It gets one table: the script's path at index 1, the options under their names.
  ASSERT_TRUE(Script()->DoLuaString("function DisplayDialog(t) gScript = t[1] gTitle = t.title gBox = t.checkbox end "
                                    "for _, f in ipairs(gCommandQueue) do f() end"));
  EXPECT_EQ(Script()->GetGlobalString("gScript", ""), "scripts/eventdialog.lua");
  EXPECT_EQ(Script()->GetGlobalString("gTitle", ""), sName);
  // Compared inside Lua, where the string "true" is not equal to true, so the checkbox must arrive
  // as a real boolean.
  EXPECT_TRUE(Script()->DoLuaString("assert(gBox == true)"));
}

} // namespace
