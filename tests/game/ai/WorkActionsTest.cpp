// The work a villager does at a source: gathering, depositing food, eating, and the six timed works. Their keys
// and save blocks read back through their loaders, what they take from a source for the villager's efficiency,
// when they end, and what the villager is left carrying.
#include <gtest/gtest.h>

#include <functional>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/actions/MGTimedWork.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "tests/game/ai/WorkFixture.h"

namespace {

// The engine's and the action's lines of an action loaded from a table without their keys.
str ActionLines(const str& sInProgress = "", const str& sDone = "", const str& sCancel = "") {
  // The text is compared byte for byte, so the order of the keys and the six decimals here must
  // follow what an action writes. The three parameters are the callbacks that a meal fills in by
  // default; the other callbacks stay empty.
  return "state = 0,\ncallback_inprogress = \"" + sInProgress + "\",\ncallback_done = \"" + sDone +
         "\",\ncallback_hidden = \"\",\ncallback_update = \"\",\ncallback_cancel = \"" + sCancel +
         "\",\ncallback_retrieve_inprogress = \"\",\nlabel = \"\",\nXpImproved = 0,\nCompetenceUsed = 0,\n"
         "stay_where_dropped = true,\nratio_bonus_feerie = 0.000000,\ncallback_simulate = \"\",\n";
}

// Declared ahead of the fixture and defined after it, because the body casts to WorkActionsTest
// and calls its Work, which needs the complete class.
template <class TWork>
MGAction* BuildWork(WorkTest* pTest, const str& sTable);

} // namespace

// Each helper takes the text of a Lua table and passes it with the matching loader to Build, so
// the tests make their actions from the same kind of keys a save holds. A loaded action has
// neither owner nor start; Started gives it both.
class WorkActionsTest : public WorkTest {
 public:
  MGGather* Gather(const str& sTable) {
    // The lambda fixes the last three loader arguments, since Build hands over just the table and
    // the description. MGEat's loader already has that shape and is passed as it is.
    return Build<MGGather, MGGatherDesc>(
        sTable, [](TLuaTable* t, MGGatherDesc* d) { return MGGather::LoadFromLua(t, d, "", 0, 0.f); });
  }
  MGDeposit* Deposit(const str& sTable) {
    return Build<MGDeposit, MGDepositDesc>(sTable, [](TLuaTable* t, MGDepositDesc* d) {
      return MGDeposit::LoadFromLua(t, d);
    });
  }
  MGEat* Eat(const str& sTable) { return Build<MGEat, MGEatDesc>(sTable, &MGEat::LoadFromLua); }
  template <class TWork>
  TWork* Work(const str& sTable) {
    // Desc depends on the template parameter, so typename is needed here and in the lambda for the
    // compiler to read it as a type.
    return Build<TWork, typename TWork::Desc>(
        sTable, [](TLuaTable* t, typename TWork::Desc* d) { return TWork::LoadFromLua(t, d, ""); });
  }
  // Starts the action for the villager, as its brain does.
  template <class TAction>
  TAction* Started(TAction* pAction) {
    // EXPECT with a plain return, because the fatal ASSERT macros can only be used in functions
    // returning void.
    EXPECT_NE(pAction, nullptr);
    if (!pAction) return nullptr;
    // The owner comes before the start: starting is what enters the villager among its source's
    // users, so the action must already know whom to enter.
    pAction->SetOwner(m_pVillager);
    // 0 is success for these calls; on a failure the log is printed with the check.
    EXPECT_EQ(pAction->SetInProgress(), 0) << ReadLog();
    return pAction;
  }
};

namespace {
template <class TWork>
MGAction* BuildWork(WorkTest* pTest, const str& sTable) {
  // The cast holds because this is called with the WorkActionsTest running the case. Taking the
  // base pointer still lets &BuildWork<T> fill a std::function whose argument is a
  // WorkActionsTest*, as the derived pointer converts by itself.
  return static_cast<WorkActionsTest*>(pTest)->Work<TWork>(sTable);
}
} // namespace

TEST_F(WorkActionsTest, EverySaveBlockReadsBackToTheSameBytes) {
  // The bridge has to exist before the timed works are loaded, since they are refused without
  // their source. The berry bush and the stocks named below are not added: a gathering or a
  // deposit loads with the name alone.
  AddSource("LD_bridge", 50.f);
  // More digits than a save keeps, so rounding shows: 1.3333333 is written as 1.333333 and
  // 0.1234567 as 0.123457.
  const str sWork = "{ interaction = 'LD_bridge', fixTime = 3, fixLeftTime = 1.3333333, fix_factor = 0.1234567 }";
  const str sWorkInteraction = "interaction = \"LD_bridge\",\nfixTime = 3.000000,\n";
  // The six works write the same two keys in two orders: Fix, Clean and Sweep put the factor
  // first, Inspect, Musique and Sow the time left. Swapping them would change the saved bytes.
  const str sFactorFirst = "fix_factor = 0.123457,\nfixLeftTime = 1.333333,\n";
  const str sTimeLeftFirst = "fixLeftTime = 1.333333,\nfix_factor = 0.123457,\n";
  struct Case {
    // The name that heads the block in the save, which is not always that of the C++ class:
    // MGDeposit writes Deposite and MGMusic writes Musique.
    const char* sClass;
    str sTable;
    std::function<MGAction*(WorkActionsTest*, const str&)> fnBuild;
    // A deposit writes its two times only if it has a wait: with fixLeftTime = 4 but no fixTime,
    // both lines are left out. Quotes, line breaks and backslashes in a string are escaped again
    // on the way out. A meal without keys writes -10000 for both coordinates, which stands for a
    // point not drawn yet, and a callback given in the table, such as on_done, replaces the
    // default one.
    str sExpected;
  } cases[] = {
      {"Gather",
       "{ source = 'LD_berry_bush', collectTime = 2.0000001, collectLeftTime = 1.3333333, gather_factor = 0.1234567, "
       "foodgathered = 3.5, for_eating = true, label = 'pick \"ripe\"\\n' }",
       [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Gather(s); },
       "Gather\n{\n" +
           ActionLines().replace(ActionLines().find("label = \"\""), 10, "label = \"pick \\\"ripe\\\"\\n\"") +
           "source = \"LD_berry_bush\",\nfoodgathered = 3.500000,\ngather_factor = 0.123457,\n"
           "collectTime = 2.000000,\ncollectLeftTime = 1.333333,\nfor_eating = true,\n},\n"},
      {"Gather without keys", "{}", [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Gather(s); },
       "Gather\n{\n" + ActionLines() +
           "source = \"\",\nfoodgathered = 0.000000,\ngather_factor = 0.000000,\ncollectTime = 0.000000,\n"
           "collectLeftTime = 0.000000,\nfor_eating = false,\n},\n"},
      {"Deposite with a wait", "{ stock = 'id_stock_nourriture_drop', fixTime = 1.5, fixLeftTime = 0.25 }",
       [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Deposit(s); },
       "Deposite\n{\n" + ActionLines() +
           "stock = \"id_stock_nourriture_drop\",\nfixTime = 1.500000,\nfixLeftTime = 0.250000,\n},\n"},
      {"Deposite without a wait", "{ stock = 'LD_re\\\\servoir', fixLeftTime = 4 }",
       [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Deposit(s); },
       "Deposite\n{\n" + ActionLines() + "stock = \"LD_re\\\\servoir\",\n},\n"},
      {"Eat", "{ eat_factor = 2.5, destinationX = -123.4567891, destinationY = 7 }",
       [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Eat(s); },
       "Eat\n{\n" + ActionLines("PlayEatSound", "KillEatSound", "KillEatSound") +
           "eat_factor = 2.500000,\ndestinationX = -123.456787,\ndestinationY = 7.000000,\n},\n"},
      {"Eat without keys", "{ callback_done = 'on_done' }",
       [](WorkActionsTest* t, const str& s) -> MGAction* { return t->Eat(s); },
       "Eat\n{\n" + ActionLines("PlayEatSound", "on_done", "KillEatSound") +
           "eat_factor = 1.000000,\ndestinationX = -10000.000000,\ndestinationY = -10000.000000,\n},\n"},
      {"Fix", sWork, &BuildWork<MGFix>, "Fix\n{\n" + ActionLines() + sWorkInteraction + sFactorFirst + "},\n"},
      {"Inspect", sWork, &BuildWork<MGInspect>,
       "Inspect\n{\n" + ActionLines() + sWorkInteraction + sTimeLeftFirst + "},\n"},
      {"Musique", sWork, &BuildWork<MGMusic>,
       "Musique\n{\n" + ActionLines() + sWorkInteraction + sTimeLeftFirst + "},\n"},
      {"Sow", sWork, &BuildWork<MGSow>, "Sow\n{\n" + ActionLines() + sWorkInteraction + sTimeLeftFirst + "},\n"},
      {"Clean", sWork, &BuildWork<MGClean>, "Clean\n{\n" + ActionLines() + sWorkInteraction + sFactorFirst + "},\n"},
      {"Sweep", sWork, &BuildWork<MGSweep>, "Sweep\n{\n" + ActionLines() + sWorkInteraction + sFactorFirst + "},\n"},
  };
  for (const Case& c : cases) {
    // The inner lambda binds this test and the case's builder, leaving a function of the table
    // text alone, so that the same builder can be used for any text.
    ExpectSaveReadsBack(c.sClass, [&](const str& s) { return c.fnBuild(this, s); }, c.sTable, c.sExpected);
  }
  // Loading reports nothing, even for the gathering without a source name and for those whose
  // source does not exist.
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(WorkActionsTest, TheSixTimedWorksAreEachTheirOwnClass) {
  AddSource("LD_old_well", 50.f);
  struct Case {
    const char* sClass;
    std::function<MGAction*(WorkActionsTest*, const str&)> fnBuild;
    // Goes round the loader and calls Create on a local work with a description filled by hand.
    // The source exists and the timer is described, so what is left to refuse is the class held in
    // the id.
    std::function<ErrorCodeID(const ObjectID&)> fnCreateWithID;
    ClassID eClass;
    ActionType eType;
  } cases[] = {
#define WORK_CASE(TWork, eClassID, eActionType)                                                     \
  {#TWork, &BuildWork<TWork>,                                                                       \
   [](const ObjectID& id) {                                                                         \
     TWork::Desc desc;                                                                              \
     desc.m_sName = "wrong class";                                                                  \
     desc.m_ObjectID = id;                                                                          \
     desc.m_sInteraction = "LD_old_well";                                                           \
     desc.m_WorkTimer = new HX2DTimerDesc();                                                        \
     desc.m_WorkTimer->m_sName = "timer of the wrong class";                                        \
     desc.m_WorkTimer->m_ObjectID = static_cast<ObjectID>(Class::HX2D_TIMER << 8 | 200);           \
     TWork work;                                                                                    \
     return work.Create(&desc);                                                                     \
   },                                                                                               \
   eClassID, eActionType}
      WORK_CASE(MGFix, Class::MG_FIX, ActionType::FIX),
      WORK_CASE(MGInspect, Class::MG_INSPECT, ActionType::INSPECT),
      WORK_CASE(MGMusic, Class::MG_MUSIC, ActionType::MUSIC),
      WORK_CASE(MGSow, Class::MG_SOW, ActionType::SOW),
      WORK_CASE(MGClean, Class::MG_CLEAN, ActionType::CLEAN),
      WORK_CASE(MGSweep, Class::MG_SWEEP, ActionType::SWEEP),
#undef WORK_CASE
  };
  // ErrorCount adds up over the whole test, so the expected count grows by one with each of the
  // works.
  int iWrongClass = 0;
  for (const Case& c : cases) {
    MGAction* pWork = c.fnBuild(this, "{ interaction = 'LD_old_well' }");
    ASSERT_NE(pWork, nullptr) << c.sClass << ReadLog();
    EXPECT_EQ(HX2DObjectManager::GetClassFromID(pWork->GetID()), c.eClass) << c.sClass;
    EXPECT_EQ(pWork->GetType(), c.eType) << c.sClass;
    // The name in the table has been resolved to the object itself by the time the loader returns.
    EXPECT_EQ(pWork->GetSource(), HX2DObjectManager::GetObjectByName("LD_old_well")) << c.sClass;
    // An id of another kind's class is refused, naming the kind's own class.
    const ClassID eOther = c.eClass == Class::MG_FIX ? Class::MG_SWEEP : Class::MG_FIX;
    // An id carries its class above the low eight bits and a number within them, here 7. MGFix is
    // offered an id of MG_SWEEP and the five others one of MG_FIX, so no work meets its own class.
    EXPECT_EQ(c.fnCreateWithID(static_cast<ObjectID>(eOther << 8 | 7)), 1) << c.sClass;
    EXPECT_EQ(ErrorCount(17), ++iWrongClass) << c.sClass;
  }
  // The last case offered an MG_FIX id to MGSweep, and the message names MG_SWEEP: the class
  // expected, not the one received.
  EXPECT_NE(ReadLog().find("\"the work's id is not of its class MG_SWEEP\""), str::npos) << ReadLog();

  // A work naming no source is never made.
  const size_t uWorks = HX2DObjectManager::GetObjectCount(Class::MG_FIX);
  // Unlike a gathering, a timed work needs its source when it is loaded. The count of MG_FIX
  // objects taken before and after shows that the refused one does not stay registered.
  EXPECT_EQ(Work<MGFix>("{ interaction = 'LD_nowhere' }"), nullptr);
  EXPECT_EQ(ErrorCount(19), 1);
  EXPECT_NE(ReadLog().find("\"pSource != NULL\""), str::npos);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_FIX), uWorks);
}

TEST_F(WorkActionsTest, ATimedWorkWearsItsSourceDownUntilTheTimerOrTheSourceEnds) {
  // The source holds 3 to begin with; 10 is its full stock, against which the label measures the
  // work done.
  TestSource* pBridge = AddSource("LD_bridge", 3.f, 10.f);
  m_pVillager->SetMoral(50.f);  // works at half its rate
  MGFix* pFix = Started(Work<MGFix>("{ interaction = 'LD_bridge', fixTime = 2, fix_factor = 4 }"));
  EXPECT_FALSE(pFix->IsFinished());
  // Moral 50 gives an efficiency of 0.5, times fix_factor 4 is a rate of 2 per second. Half a
  // second therefore takes 1, and the stock goes from 3 to 2.
  ASSERT_EQ(pFix->Update(500.f), 0);
  EXPECT_FLOAT_EQ(pBridge->m_fStock, 2.f);
  EXPECT_FLOAT_EQ(pBridge->m_vRates.back(), 2.f);
  EXPECT_TRUE(pFix->GetLabel().find(" : 79 %") != str::npos) << pFix->GetLabel();
  // One second at the rate of 2 takes the 2 that are left. The timer has run 1.5 of its 2 seconds,
  // so 0.5 remains and it is the empty source that ends the work.
  ASSERT_EQ(pFix->Update(1000.f), 0);
  // The source empties before the timer runs out.
  EXPECT_FLOAT_EQ(pBridge->m_fStock, 0.f);
  EXPECT_GT(pFix->GetWorkTimer()->GetTimeLeft(), 0.f);
  EXPECT_TRUE(pFix->IsFinished());
  // The work done never shows above 99 nor below 0.
  EXPECT_TRUE(pFix->GetLabel().find(" : 99 %") != str::npos) << pFix->GetLabel();

  // A work of no time is over as it starts; one without factor runs out its time leaving the source whole.
  pBridge->m_fStock = 10.f;
  // No fixTime means a timer of length 0. The stock has just been put back to its full 10, hence 0
  // % done.
  MGSweep* pNoTime = Started(Work<MGSweep>("{ interaction = 'LD_bridge', fix_factor = 1 }"));
  EXPECT_TRUE(pNoTime->IsFinished());
  EXPECT_TRUE(pNoTime->GetLabel().find(" : 0 %") != str::npos) << pNoTime->GetLabel();
  MGClean* pNoFactor = Started(Work<MGClean>("{ interaction = 'LD_bridge', fixTime = 1 }"));
  // The frame lasts exactly the one second of fixTime, so the timer alone ends this work.
  ASSERT_EQ(pNoFactor->Update(1000.f), 0);
  EXPECT_TRUE(pNoFactor->IsFinished());
  EXPECT_FLOAT_EQ(pBridge->m_fStock, 10.f);

  // Away, the whole time wears the source at once and the timer stands still.
  MGSow* pAway = Started(Work<MGSow>("{ interaction = 'LD_bridge', fixTime = 5, fix_factor = 2 }"));
  // The moral is still 50, so the rate is 0.5 x 2 = 1 per second and two seconds take 2 from the
  // 10. Since the timer is not touched, it still shows the full 5.
  ASSERT_EQ(pAway->Simulate(2000.f), 0);
  EXPECT_FLOAT_EQ(pBridge->m_fStock, 8.f);
  EXPECT_FLOAT_EQ(pAway->GetWorkTimer()->GetTimeLeft(), 5.f);

  // A saved work resumes where it stopped.
  MGMusic* pResumed = Work<MGMusic>("{ interaction = 'LD_bridge', fixTime = 5, fixLeftTime = 0.5 }");
  // The time left is restored by the loader, before the work has an owner or is started.
  EXPECT_FLOAT_EQ(pResumed->GetWorkTimer()->GetTimeLeft(), 0.5f);

  // A work owned by no villager reports it.
  MGInspect* pCreatureWork = Work<MGInspect>("{ interaction = 'LD_bridge', fixTime = 5 }");
  pCreatureWork->SetOwner(AddWalker<TestCreature>(Class::MG_ANIMATED_OBJECT, "Bee_01", TVec2()));
  ASSERT_EQ(pCreatureWork->SetInProgress(), 0);
  // The start succeeds with any walker as owner here; it is the first Update that fails, because
  // the rate is worked out from a villager's efficiency.
  EXPECT_EQ(pCreatureWork->Update(100.f), 1);
  EXPECT_EQ(ErrorCount(12), 1);
}

TEST_F(WorkActionsTest, AGatheringTakesWhatTheSourceGivesForTheVillagersEfficiency) {
  TestSource* pBush = AddSource("LD_berry_bush", 40.f);
  m_pVillager->SetMoral(50.f);
  struct Case {
    const char* sWhat;
    str sTable;
    // At moral 50 the efficiency is 0.5 for the village and 1.5 for a meal; times the factor 2
    // this gives 1 and 3 per second.
    float fRate;  // efficiency x gather_factor
  } cases[] = {
      // Half the moral, half the work.
      {"for the village", "{ source = 'LD_berry_bush', collectTime = 2, gather_factor = 2 }", 1.f},
      // Hungry, a villager picks faster the sadder it is.
      {"for a meal", "{ source = 'LD_berry_bush', collectTime = 2, gather_factor = 2, for_eating = true }", 3.f},
  };
  for (const Case& c : cases) {
    // Both cases share the bush and the villager, so stock and carried food are put back before
    // each.
    pBush->m_fStock = 40.f;
    m_pVillager->SetTransportFood(0.f);
    MGGather* pGather = Started(Gather(c.sTable));
    // Four frames of 500 ms fill the two seconds of collectTime exactly, and the gathering must
    // still be running before each of them.
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(pGather->IsFinished()) << c.sWhat;
      ASSERT_EQ(pGather->Update(500.f), 0) << c.sWhat << ReadLog();
      EXPECT_FLOAT_EQ(pBush->m_vRates.back(), c.fRate) << c.sWhat;
    }
    EXPECT_TRUE(pGather->IsFinished()) << c.sWhat;
    EXPECT_FLOAT_EQ(pGather->GetFoodGathered(), 2.f * c.fRate) << c.sWhat;
    // The food leaves the source frame by frame but stays in the action until SetDone hands it to
    // the villager, so an unfinished gathering gives nothing yet.
    EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 0.f) << c.sWhat;
    ASSERT_EQ(pGather->SetDone(), 0) << c.sWhat;
    EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 2.f * c.fRate) << c.sWhat;
    EXPECT_FLOAT_EQ(pBush->m_fStock, 40.f - 2.f * c.fRate) << c.sWhat;
  }

  // A period of no time is over after its first frame, with that frame's food.
  m_pVillager->SetMoral(100.f);
  MGGather* pNoTime = Started(Gather("{ source = 'LD_berry_bush', gather_factor = 1 }"));
  // At full moral the rate is 1 per second, so 250 ms bring 0.25. The villager was carrying 6 from
  // the meal case and ends with 0.25: a gathering replaces the load and does not add to it.
  ASSERT_EQ(pNoTime->Update(250.f), 0);
  EXPECT_TRUE(pNoTime->IsFinished());
  ASSERT_EQ(pNoTime->SetDone(), 0);
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 0.25f);

  // An emptied source ends the gathering early; a cancelled one leaves the villager with nothing.
  pBush->m_fStock = 0.5f;
  MGGather* pShort = Started(Gather("{ source = 'LD_berry_bush', collectTime = 10, gather_factor = 1 }"));
  // A second at the rate of 1 would take 1, but only 0.5 is there. What is counted is what the
  // source really gave, and the empty source ends a period that had nine seconds to go.
  ASSERT_EQ(pShort->Update(1000.f), 0);
  EXPECT_TRUE(pShort->IsFinished());
  EXPECT_FLOAT_EQ(pShort->GetFoodGathered(), 0.5f);
  ASSERT_EQ(pShort->Cancel(), 0);
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 0.f);

  // An unlimited source gives without losing anything, until the time is up.
  TestSource* pSpring = AddSource("LD_spring", 0.f, 1.f, true);
  MGGather* pEndless = Started(Gather("{ source = 'LD_spring', collectTime = 1, gather_factor = 3 }"));
  // Two frames of 0.6 s at the rate of 3 give 1.8 each. The second frame passes the end of the one
  // second period and still counts in full, which makes 3.6 and not 3.
  ASSERT_EQ(pEndless->Update(600.f), 0);
  EXPECT_FALSE(pEndless->IsFinished());
  ASSERT_EQ(pEndless->Update(600.f), 0);
  EXPECT_TRUE(pEndless->IsFinished());
  EXPECT_FLOAT_EQ(pEndless->GetFoodGathered(), 3.6f);
  EXPECT_FLOAT_EQ(pSpring->m_fStock, 0.f);

  // Away, the whole time's food replaces what the villager carries.
  pBush->m_fStock = 40.f;
  m_pVillager->SetTransportFood(7.f);
  MGGather* pAway = Started(Gather("{ source = 'LD_berry_bush', collectTime = 2, gather_factor = 1 }"));
  // Five seconds at the rate of 1 give 5, although collectTime is 2: time spent away is not cut to
  // the period. The 7 carried before are lost.
  ASSERT_EQ(pAway->Simulate(5000.f), 0);
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 5.f);

  // A copy for another villager starts with nothing gathered.
  MGGatherDesc copy;
  // The description is taken from a gathering that already holds 3.6, so the zero below shows that
  // the amount is left out on purpose while source and period length are copied.
  ASSERT_EQ(pEndless->Description(&copy), 0);
  EXPECT_EQ(copy.m_fFoodGathered, 0.f);
  EXPECT_EQ(copy.m_sSource, "LD_spring");
  ASSERT_NE(copy.m_CollectTimer, nullptr);
  EXPECT_FLOAT_EQ(copy.m_CollectTimer->m_fLength, 1.f);
  EXPECT_EQ(pEndless->GetLabel(),
            MGLabels::JoinValue(pEndless->MGAction::GetLabel(), MGLabels::Get("gather_fruits", "")));
  // Read here because the gathering that follows does write errors.
  EXPECT_EQ(ReadLog(), "");

  // A gathering whose source is gone ends, saying so, and its villager carries nothing from it.
  MGGather* pLost = Gather("{ source = 'LD_gone', collectTime = 5, gather_factor = 1 }");
  ASSERT_NE(pLost, nullptr);
  // Started is not used, since it expects the start to succeed. Here SetInProgress returns 1, and
  // the action must count as finished all the same or the villager would stay on it.
  pLost->SetOwner(m_pVillager);
  EXPECT_EQ(pLost->SetInProgress(), 1);
  EXPECT_TRUE(pLost->IsFinished());
  EXPECT_GE(ErrorCount(12), 1);
}

TEST_F(WorkActionsTest, TheMillBonusIsPaidOncePerFrameOnlyWhileTheMillFillsAndTimeRuns) {
  // The amount of the bonus comes from the script, so it is set before the first frame; the cases
  // below expect this 0.5.
  Script()->DoLuaString("mill_nature_xp = 0.5");
  AddSource("LD_nature_training", 100.f, 100.f, true);
  TestFoodStock* pReservoir = AddStock("LD_reservoir", 60.f, 60);
  AddStock("LD_mill_stock", 0.f, 100);
  m_pVillager->GiveCompetence(Competence::NATURE);
  struct Case {
    const char* sWhat;
    float fDt;
    bool bMillUnlocked;
    // The bonus needs a full reservoir: 59.5 of 60 is already too little.
    float fReservoir;  // of 60
    // The same 0.5 for a frame of 16 ms and one of 200 ms: the bonus is a fixed amount per frame
    // and is not scaled by the time, except that a frame of 0 ms pays nothing.
    float fBonus;
  } cases[] = {
      {"a short frame", 16.f, true, 60.f, 0.5f},
      {"a long frame", 200.f, true, 60.f, 0.5f},
      {"a paused frame", 0.f, true, 60.f, 0.f},
      {"the mill still locked", 33.f, false, 60.f, 0.f},
      {"the reservoir not full", 33.f, true, 59.5f, 0.f},
  };
  for (const Case& c : cases) {
    MGTuning::Get()->m_bMillUnlocked = c.bMillUnlocked;
    pReservoir->Set(c.fReservoir, 60);
    MGGather* pGather =
        Started(Gather("{ source = 'LD_nature_training', collectTime = 100, gather_factor = 1, XpImproved = 1 }"));
    // The gauge keeps what earlier cases paid in, so only the difference is compared. With
    // XpImproved = 1 it stands still on frames without the bonus, and the difference is the bonus
    // alone.
    const float fBefore = m_pVillager->Gauge(Competence::NATURE);
    ASSERT_EQ(pGather->Update(c.fDt), 0) << c.sWhat << ReadLog();
    EXPECT_FLOAT_EQ(m_pVillager->Gauge(Competence::NATURE) - fBefore, c.fBonus) << c.sWhat;
    ASSERT_EQ(pGather->Cancel(), 0);
  }
  // Elsewhere no bonus.
  MGTuning::Get()->m_bMillUnlocked = true;
  // Mill unlocked and reservoir full, as in the paying cases, so only the source's identity can
  // withhold the bonus.
  pReservoir->Set(60.f, 60);
  AddSource("LD_berry_bush", 40.f);
  MGGather* pGather = Started(Gather("{ source = 'LD_berry_bush', collectTime = 100, gather_factor = 1, XpImproved = 1 }"));
  const float fBefore = m_pVillager->Gauge(Competence::NATURE);
  ASSERT_EQ(pGather->Update(33.f), 0);
  EXPECT_FLOAT_EQ(m_pVillager->Gauge(Competence::NATURE), fBefore);
}

TEST_F(WorkActionsTest, AMealTurnsTheCarriedFoodIntoFullnessAndMoral) {
  MGTuning::Get()->m_fEatFactor = 2.f;
  MGTuning::Get()->m_fEatMoralIncrease = 10.f;
  m_pVillager->SetHunger(5.f, 20.f);
  m_pVillager->SetMoral(50.f);
  m_pVillager->SetTransportFood(10.f);
  MGEat* pEat = Started(Eat("{ eat_factor = 5 }"));
  ASSERT_NE(pEat, nullptr);
  // One second at eat_factor 5 eats 5 of the 10 carried. Each unit is worth 2 of fullness, so
  // hunger, which rises as the villager eats, goes from 5 to 15. Moral gains 10 for the second.
  ASSERT_EQ(pEat->Update(1000.f), 0) << ReadLog();
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 5.f);
  EXPECT_FLOAT_EQ(m_pVillager->GetHunger(), 15.f);
  EXPECT_FLOAT_EQ(m_pVillager->GetMoral(), 60.f);
  EXPECT_FALSE(pEat->IsFinished());
  EXPECT_EQ(pEat->GetLabel().substr(pEat->GetLabel().size() - 5), " : 15");
  // The last frame eats only what is left.
  ASSERT_EQ(pEat->Update(1500.f), 0);
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 0.f);
  EXPECT_FLOAT_EQ(m_pVillager->GetHunger(), 25.f);
  EXPECT_FLOAT_EQ(m_pVillager->GetMoral(), 75.f);
  EXPECT_TRUE(pEat->IsFinished());

  // Nothing carried, nothing to eat: over at once.
  MGEat* pNothing = Started(Eat("{}"));
  EXPECT_TRUE(pNothing->IsFinished());
  ASSERT_EQ(pNothing->SetDone(), 0);
  // The munching starts and stops with the meal.
  EXPECT_EQ(Journal(), "PlayEatSound,Fernia;PlayEatSound,Fernia;KillEatSound,Fernia;");
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(WorkActionsTest, TheEatingPointIsDrawnOnceOnTheWalkableArea) {
  MGGraph::GetInstance()->SetSecureDistance(5.f);
  const TVec2 vStand(-50.f, -20.f);  // near the pond: a draw may fall in it
  m_pVillager->SetPosition(vStand, false);
  // The point is drawn at random, so the loop repeats the draw to give the pond a chance to come
  // up.
  for (int i = 0; i < 40; ++i) {
    MGEat* pEat = Eat("{}");
    pEat->SetOwner(m_pVillager);
    // Setting the owner draws nothing; the first GetEatPoint does, and later calls return that
    // same point.
    EXPECT_FALSE(pEat->HasEatPoint());
    const TVec2 vPoint = pEat->GetEatPoint();
    EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(vPoint)) << vPoint.x << " " << vPoint.y;
    // The draw reaches 150 to each side of the villager; 10 more is allowed on each axis.
    EXPECT_LE(std::abs(vPoint.x - vStand.x), 150.f + 10.f);
    EXPECT_LE(std::abs(vPoint.y - vStand.y), 150.f + 10.f);
    EXPECT_EQ(pEat->GetEatPoint(), vPoint);
    // The meal over, the next one draws again.
    ASSERT_EQ(pEat->SetDone(), 0);
    EXPECT_FALSE(pEat->HasEatPoint());
  }
  // A saved point is kept.
  MGEat* pLoaded = Eat("{ destinationX = -300, destinationY = -250 }");
  pLoaded->SetOwner(m_pVillager);
  // The saved point lies 250 and 230 away from the villager, beyond the reach of a draw, so it can
  // only come from the table.
  EXPECT_EQ(pLoaded->GetEatPoint(), TVec2(-300.f, -250.f));
}

// Waits for the sources' real MGFoodStock::AddFood (slice src): the deposit puts the food in through it.
TEST_F(WorkActionsTest, ADepositPutsTheFoodInAndKeepsWhatTheReservoirCannotTake) {
  TestFoodStock* pReservoir = AddStock("LD_reservoir", 90.f, 100);
  struct Case {
    const char* sWhat;
    const char* sStock;
    float fReservoir;
    float fCarried;
    float fReservoirAfter;
    float fKept;
    // The alias with 30 carried and room for 10 puts in 10, keeps 20 and counts 10. The same stock
    // given by its own name keeps nothing with the villager and counts all 30.
    double dCounted;
  } cases[] = {
      // What stays with the villager is counted when it goes in, not now.
      {"the alias, too much", "id_stock_nourriture_drop", 90.f, 30.f, 100.f, 20.f, 10.0},
      {"the alias, room enough", "id_stock_nourriture_drop", 50.f, 30.f, 80.f, 0.f, 30.0},
      {"the stock by its name", "LD_reservoir", 90.f, 30.f, 100.f, 0.f, 30.0},
      {"nothing carried", "id_stock_nourriture_drop", 90.f, 0.f, 90.f, 0.f, 0.0},
  };
  for (const Case& c : cases) {
    pReservoir->Set(c.fReservoir, 100);
    m_pVillager->SetTransportFood(c.fCarried);
    Game().m_dCumulatedFood = 0.0;
    MGDeposit* pDeposit = Started(Deposit(lw::Format("{ stock = '%s', fixTime = 1 }", c.sStock)));
    // One millisecond short of the one second wait, so the next frame of 1 ms lands on its very
    // end.
    ASSERT_EQ(pDeposit->Update(999.f), 0);
    EXPECT_FALSE(pDeposit->IsFinished()) << c.sWhat;
    ASSERT_EQ(pDeposit->Update(1.f), 0);
    EXPECT_TRUE(pDeposit->IsFinished()) << c.sWhat;
    ASSERT_EQ(pDeposit->SetDone(), 0) << c.sWhat << ReadLog();
    EXPECT_FLOAT_EQ(pReservoir->GetCurrentStock(), c.fReservoirAfter) << c.sWhat;
    EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), c.fKept) << c.sWhat;
    EXPECT_DOUBLE_EQ(Game().m_dCumulatedFood, c.dCounted) << c.sWhat;
  }
  // A deposit given up leaves the food with the villager.
  m_pVillager->SetTransportFood(12.f);
  MGDeposit* pCancelled = Started(Deposit("{ stock = 'LD_reservoir' }"));
  // The opposite of a gathering, whose Cancel empties the villager's hands.
  ASSERT_EQ(pCancelled->Cancel(), 0);
  EXPECT_FLOAT_EQ(m_pVillager->GetTransportFood(), 12.f);
  EXPECT_EQ(ReadLog(), "");
}

// Waits for the sources' real MGSource::AddUser, RemoveUser and IsUser (slice src).
TEST_F(WorkActionsTest, AWorkerIsOneOfItsSourcesUsersWhileItWorks) {
  TestSource* pBush = AddSource("LD_berry_bush", 40.f);
  TestSource* pBridge = AddSource("LD_bridge", 40.f);
  MGGather* pGather = Started(Gather("{ source = 'LD_berry_bush', collectTime = 5, gather_factor = 1 }"));
  EXPECT_TRUE(pBush->IsUser(m_pVillager));
  ASSERT_EQ(pGather->SetDone(), 0);
  EXPECT_FALSE(pBush->IsUser(m_pVillager));
  MGFix* pFix = Started(Work<MGFix>("{ interaction = 'LD_bridge', fixTime = 5 }"));
  EXPECT_TRUE(pBridge->IsUser(m_pVillager));
  ASSERT_EQ(pFix->Cancel(), 0);
  EXPECT_FALSE(pBridge->IsUser(m_pVillager));
  // A loaded work in progress takes its place among the users again.
  MGSweep* pLoaded = Work<MGSweep>("{ interaction = 'LD_bridge', fixTime = 5, state = 1 }");
  pLoaded->SetOwner(m_pVillager);
  // A loaded action with state = 1 is already in progress, so it goes through
  // RetrieveInProgressStatus and not SetInProgress. The owner is set first, as it is the one to be
  // entered.
  ASSERT_EQ(pLoaded->RetrieveInProgressStatus(), 0);
  EXPECT_TRUE(pBridge->IsUser(m_pVillager));

  // A gathering from the stock that gives food follows it when it changes.
  TestFoodStock* pReservoir = AddStock("LD_reservoir", 30.f, 60);
  TestFoodStock* pMill = AddStock("LD_mill_stock", 10.f, 100);
  // The alias stands for the reservoir while the mill is locked and for the mill's stock once it
  // is unlocked. It is resolved again in Update, which also moves the villager from the users of
  // the old stock to those of the new.
  MGGather* pMeal = Started(Gather("{ source = 'id_stock_nourriture_gather', collectTime = 5, gather_factor = 1 }"));
  EXPECT_TRUE(pReservoir->IsUser(m_pVillager));
  MGTuning::Get()->m_bMillUnlocked = true;
  ASSERT_EQ(pMeal->Update(100.f), 0);
  EXPECT_FALSE(pReservoir->IsUser(m_pVillager));
  EXPECT_TRUE(pMill->IsUser(m_pVillager));
}
