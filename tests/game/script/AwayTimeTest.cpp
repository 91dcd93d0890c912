// The sample village saved, then continued a while later: the time away is played, and what it did is kept for the
// away report.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGSaveWriter.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGSource.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/TWallClock.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/storage/TFile.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

std::time_t Noon() {
  std::tm tmNoon = {};
  tmNoon.tm_year = 126;
  tmNoon.tm_mon = 11;
  tmNoon.tm_mday = 14;
  tmNoon.tm_hour = 12;
  tmNoon.tm_isdst = -1;
  return std::mktime(&tmNoon);
}

str ReadText(const str& sPath) {
  str s;
  return TFile::ReadAll(sPath, s) ? s : str("(missing)");
}

size_t Count(const str& sText, const str& sWhat) {
  size_t n = 0;
  for (size_t i = sText.find(sWhat); i != str::npos; i = sText.find(sWhat, i + 1)) ++n;
  return n;
}

MGCharacter* Villager(const str& sName) {
  return dynamic_cast<MGCharacter*>(HX2DObjectManager::FindObject(Class::MG_CHARACTER, sName));
}

MGQuestElement* Element(const str& sName) {
  return dynamic_cast<MGQuestElement*>(HX2DObjectManager::FindObject(Class::MG_QUEST_ELEMENT, sName));
}

class AwayTimeTest : public SampleVillageTest {
 protected:
  void SetUp() override {
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SampleVillageTest::SetUp());
  }
  void TearDown() override {
    TFile::DeleteFile(Settings()->GetSaveFileName());
    TFile::DeleteFile(Settings()->GetScoringFileName());
    lw::ResetWallClock();
    SampleVillageTest::TearDown();
  }

  // A new village set up by fnScene, saved at noon, and continued iSecondsAway later (the save's text edited by
  // fnEdit first): the game is loaded, not simulated yet.
  void SaveAndContinue(const std::function<void()>& fnScene, long iSecondsAway,
                       const std::function<str(const str&)>& fnEdit = nullptr) {
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    fnScene();
    ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
    if (fnEdit) {
      const str sSave = fnEdit(ReadText(Settings()->GetSaveFileName()));
      TFile file;
      ASSERT_TRUE(file.Open(Settings()->GetSaveFileName(), TFile::kWrite));
      ASSERT_EQ(file.Write(sSave.data(), static_cast<long>(sSave.size())), static_cast<long>(sSave.size()));
      ASSERT_TRUE(file.Close());
    }
    NewGame();
    lw::SetWallClock(Noon() + iSecondsAway);
    g_bContinue = true;
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  }

  static float Reserve() { return MGFoodStocks::GetInstance()->GetFoodReserveValue(); }

  // Burdock alone on the bridge, which takes two: he waits for a helper, looking the job over with its glints. The
  // game is saved and continued at once (bOldSave: the look's resume callback taken out of the save, as a game
  // saved before it had one), then the player lifts him.
  void WaitForHelpersThenContinueAndLift(bool bOldSave) {
    static constexpr const char* kGlints = "fx/fx_inspect.lua";
    static constexpr const char* kResume = "callback_retrieve_inprogress = \"PlayInspectFX\"";
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [this] {
          MGCharacter* pBurdock = Villager("Burdock");
          ASSERT_EQ(pBurdock->GetBrain()->LoadQuestElement(Element("QE03_fix_bridge"), false, true), 0) << ReadLog();
          for (int i = 0; i < 50 && !MGSoundBook::Get().HasFXInstance(pBurdock, kGlints); ++i) {
            ASSERT_EQ(Frame(100), 0) << ReadLog();
          }
          ASSERT_TRUE(MGSoundBook::Get().HasFXInstance(pBurdock, kGlints)) << "looking the job over";
        },
        0,
        [bOldSave](const str& sSave) {
          str sEdited = sSave;
          const size_t i = sEdited.find(kResume);
          EXPECT_NE(i, str::npos) << "the look resumes its glints";
          if (bOldSave && i != str::npos) sEdited.replace(i, strlen(kResume), "callback_retrieve_inprogress = \"\"");
          return sEdited;
        }));
    MGCharacter* pBurdock = Villager("Burdock");
    ASSERT_EQ(Frame(16), 0) << ReadLog();
    EXPECT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), Element("QE03_fix_bridge"));
    EXPECT_EQ(MGSoundBook::Get().HasFXInstance(pBurdock, kGlints), !bOldSave);
    ASSERT_EQ(pBurdock->GetBrain()->ResetIntentions(true), 0) << ReadLog();
    EXPECT_FALSE(MGSoundBook::Get().HasFXInstance(pBurdock, kGlints));
    EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
  }

  // The village's jobs at the save: Pip sweeping the leaf piles, the last pile just swept (the job ends with the
  // cycle under way), Burdock gathering food (unless bGatherer is false), the reserve at 3, under the stop quantity
  // of 8.
  static void JobsAndShortFood(bool bGatherer = true) {
    auto* pLeaves = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_leaf_piles"));
    ASSERT_NE(pLeaves, nullptr);
    MGCharacter* pPip = Villager("Pip");
    MGCharacter* pBurdock = Villager("Burdock");
    ASSERT_TRUE(pPip && pBurdock);
    ASSERT_EQ(pPip->GetBrain()->LoadQuestElement(Element("QE02_sweep"), false, true), 0);
    if (bGatherer) {
      ASSERT_EQ(pBurdock->GetBrain()->LoadQuestElement(Element("QE_gather_food"), false, true), 0);
    }
    pLeaves->SetCurrentStock(0.f);
    MGFoodStocks::GetInstance()->GainFood(3.f - MGFoodStocks::GetInstance()->GetFoodReserveValue());
  }
};

// A day away: the job near its end is done and celebrated, the reserve is kept up, and the results agree.
TEST_F(AwayTimeTest, ADayAwayEndsTheJobNearItsEndAndKeepsTheReserveUp) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 86400));
  EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 86400.0);
  MGQuestElement* pSweep = Element("QE02_sweep");
  ASSERT_EQ(Villager("Pip")->GetBrain()->GetCurrentQuestElement(), pSweep) << "the save kept Pip's job";
  const float fReserveBefore = Reserve();
  EXPECT_FLOAT_EQ(fReserveBefore, 3.f);
  const double dFaerieBefore = m_pGame->GetFaerie();

  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  // Completed, or waiting to be seen by the player for its celebration (the sweep must be seen to be completed).
  EXPECT_TRUE(pSweep->IsCompleted() || pSweep->IsToBeCompleted());
  EXPECT_TRUE(pSweep->IsTimeToTimeCompleted());
  EXPECT_EQ(pSweep->GetFxCount(), 10);
  // Pip stands at one of the leaf piles' drop places.
  const TVec2 vPip = Villager("Pip")->GetPosition();
  const auto& lDrops = pSweep->GetSource()->GetDropPositions();
  EXPECT_TRUE(std::any_of(lDrops.begin(), lDrops.end(), [&](const auto& drop) {
    return (TVec2(drop.m_vPosition) - vPip).Length() < 0.01f;
  })) << vPip.x << ", " << vPip.y;
  EXPECT_GE(Reserve(), static_cast<float>(MGTuning::Get()->m_iFoodGatheringStop));
  EXPECT_FLOAT_EQ(m_pGame->GetAwayFoodGained(), Reserve() - fReserveBefore);
  EXPECT_FLOAT_EQ(m_pGame->GetAwayFaerieGained(), static_cast<float>(m_pGame->GetFaerie() - dFaerieBefore));
  // The same villagers are counted before and after.
  EXPECT_EQ(m_pGame->GetAwaySadDelta() + m_pGame->GetAwayHappyDelta() + m_pGame->GetAwayVeryHappyDelta(), 0);
  // The jobs in progress, each once, in id order, no collection among them.
  const std::list<MGQuestElement*>& lTasks = m_pGame->GetAwayTasks();
  EXPECT_TRUE(std::is_sorted(lTasks.begin(), lTasks.end(),
                             [](const MGQuestElement* a, const MGQuestElement* b) { return a->GetID() <= b->GetID(); }));
  for (const MGQuestElement* pTask : lTasks) EXPECT_FALSE(pTask->IsCollection()) << pTask->GetName();
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// Two Continues in a row: the sweep done during the first absence is kept in the save with its flag, but the
// second absence did not do it: its report lists no job as completed while away.
TEST_F(AwayTimeTest, TheNextContinueDoesNotTellAnEarlierAbsencesCompletion) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 86400));
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  ASSERT_TRUE(Element("QE02_sweep")->IsTimeToTimeCompleted());

  ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
  NewGame();
  lw::SetWallClock(Noon() + 2 * 86400);
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 86400.0);
  MGQuestElement* pSweep = Element("QE02_sweep");
  ASSERT_TRUE(pSweep->IsTimeToTimeCompleted()) << "the save kept the first absence's flag";
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  EXPECT_FALSE(pSweep->IsTimeToTimeCompleted());
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST_ELEMENT)) {
    const auto* pElement = dynamic_cast<const MGQuestElement*>(entry.second);
    ASSERT_NE(pElement, nullptr);
    EXPECT_FALSE(pElement->IsTimeToTimeCompleted()) << pElement->GetName();
  }
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// A Continue with no time away plays no absence: the flag of the earlier one stays as saved (saved again, the
// element's line is the same), and the report does not tell its completion as news.
TEST_F(AwayTimeTest, AContinueWithoutTimeAwayKeepsTheEarlierAbsencesFlag) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 86400));
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  ASSERT_TRUE(Element("QE02_sweep")->IsTimeToTimeCompleted());
  EXPECT_TRUE(m_pGame->IsCompletedThisAbsence(*Element("QE02_sweep")));
  ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
  const str sFirst = ReadText(Settings()->GetSaveFileName());

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 0.0);
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  MGQuestElement* pSweep = Element("QE02_sweep");
  EXPECT_TRUE(pSweep->IsTimeToTimeCompleted()) << "nothing was played: the saved flag stays";
  EXPECT_FALSE(m_pGame->IsCompletedThisAbsence(*pSweep)) << "an earlier absence's completion is no news";
  ASSERT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
  const str sAgain = ReadText(Settings()->GetSaveFileName());
  EXPECT_EQ(Count(sAgain, "timetotimecompleted = true,"), Count(sFirst, "timetotimecompleted = true,"));
  EXPECT_GE(Count(sAgain, "timetotimecompleted = true,"), 1u);
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// A villager waiting at a job for helpers looks it over with glints; a continued game brings them back, and lifting
// her ends the look without an error, also from a save written before the look resumed its glints.
TEST_F(AwayTimeTest, AVillagerWaitingForHelpersHasHerGlintsBackAfterContinueAndIsLiftedWithoutAnError) {
  WaitForHelpersThenContinueAndLift(false);
}

TEST_F(AwayTimeTest, AnOlderSaveOfAVillagerWaitingForHelpersIsLiftedWithoutAnError) {
  WaitForHelpersThenContinueAndLift(true);
}

// No time away: nothing is played; only the jobs in progress are listed.
TEST_F(AwayTimeTest, NoTimeAwayPlaysNothing) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 0));
  EXPECT_EQ(m_pGame->GetTimeAway(), 0.0);
  const float fHunger = Villager("Nettle")->GetHunger();
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  EXPECT_FALSE(Element("QE02_sweep")->IsCompleted());
  EXPECT_FLOAT_EQ(Reserve(), 3.f);
  EXPECT_EQ(Villager("Nettle")->GetHunger(), fHunger);
  EXPECT_EQ(m_pGame->GetAwayFoodGained(), 0.f);
  EXPECT_EQ(m_pGame->GetAwaySadDelta(), 0);
  const std::list<MGQuestElement*>& lTasks = m_pGame->GetAwayTasks();
  EXPECT_NE(std::find(lTasks.begin(), lTasks.end(), Element("QE02_sweep")), lTasks.end());
}

// A food-gathering job that names nothing: said once, nobody is sent, and the rest of the village lives its hour.
TEST_F(AwayTimeTest, AFoodJobNamingNothingIsSaidOnceAndSendsNobody) {
  // Nobody on the berries either: the meals alone move the reserve (a gatherer brings more than he eats).
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(false); }, 3600, [](const str& s) {
    str sEdited = s;
    const size_t i = sEdited.find("recolt_quest =\"");
    if (i != str::npos) sEdited.replace(i, 15, "recolt_quest =\"QE_nothing");
    return sEdited;
  }));
  const size_t iLogStart = ReadLog().size();
  const float fHunger = Villager("Nettle")->GetHunger();
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  const str sLog = ReadLog().substr(iLogStart);
  EXPECT_EQ(Count(sLog, "pElement != NULL"), 1u) << sLog;
  EXPECT_LT(Reserve(), 3.f) << "nobody brought food; meals were taken";
  EXPECT_NE(Villager("Nettle")->GetHunger(), fHunger);
  EXPECT_TRUE(Element("QE02_sweep")->IsTimeToTimeCompleted());
  EXPECT_EQ(Count(sLog, "ERROR ("), 0u) << sLog;
  ASSERT_NE(HX2DErrorCodeManager::GetInstance(), nullptr);
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  EXPECT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
}

// Two seconds away, one step, and a trip that takes longer than that: the gatherer sent brings only the share of
// the food its trip has time for. Nobody is hungry, and nobody is on the food job: the trip is the only food that
// comes.
TEST_F(AwayTimeTest, ATripLongerThanTheTimeLeftBringsOnlyItsShare) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
      [] {
        for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
          static_cast<MGCharacter*>(entry.second)->SetHunger(100.f);
        }
        MGFoodStocks::GetInstance()->GainFood(3.f - MGFoodStocks::GetInstance()->GetFoodReserveValue());
      },
      2));
  ASSERT_EQ(MGGame::ComputeAwaySteps(2.0, 1.f).m_iSteps, 1);
  ASSERT_FLOAT_EQ(Reserve(), 3.f);
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  EXPECT_GT(Reserve(), 3.f);
  EXPECT_LT(Reserve(), static_cast<float>(MGTuning::Get()->m_iFoodGatheringStop));
  EXPECT_FLOAT_EQ(m_pGame->GetAwayFoodGained(), Reserve() - 3.f);
}

// The save with the villager at work on sJob holding it as the job to take up again instead.
str JobToTakeUpAgain(const str& sSave, const str& sJob) {
  str s = sSave;
  const str sAtHand = "\nquest = " + lw::LuaQuote(sJob) + ",";
  const size_t i = s.find(sAtHand);
  if (i != str::npos) s.replace(i, sAtHand.size(), "\nquest_to_load = " + lw::LuaQuote(sJob) + ",");
  return s;
}

// Every villager of the village.
std::vector<MGCharacter*> Villagers() {
  std::vector<MGCharacter*> v;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    v.push_back(static_cast<MGCharacter*>(entry.second));
  }
  return v;
}

// A gatherer is out of the village for its trip only: it brings the food, and from the first step after its trip
// ends it lives the time away again. Nobody eats (every villager is far from hungry) and nobody is at work, so the
// one trip is the only food, and the hunger each villager lost counts the steps it was at home.
TEST_F(AwayTimeTest, AGathererComesHomeWhenItsTripEnds) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
      [] {
        for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
        MGFoodStocks::GetInstance()->GainFood(3.f - MGFoodStocks::GetInstance()->GetFoodReserveValue());
      },
      3600));
  const MGGame::AwaySteps steps = MGGame::ComputeAwaySteps(3600.0, 1.f);
  ASSERT_EQ(steps.m_iSteps, 1285);
  ASSERT_FLOAT_EQ(Reserve(), 3.f);
  // Each villager's trip from this reserve, had it been the one sent.
  std::map<str, double> mTripMs;
  for (MGCharacter* pVillager : Villagers()) {
    std::vector<MGCharacter*> vAlone = {pVillager};
    MGCharacter* pAway = nullptr;
    float fTripMs = 0.f;
    ASSERT_EQ(m_pGame->ComputeFoodGatherTime(vAlone, pAway, fTripMs), 0) << ReadLog();
    ASSERT_GT(fTripMs, 0.f);
    ASSERT_LT(fTripMs, steps.m_dTotalMs / 2) << "the trip ends well within the hour";
    mTripMs[pVillager->GetName()] = fTripMs;
  }

  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  // The trip filled the stocks up to the stop quantity, and nothing else brought or took food.
  EXPECT_FLOAT_EQ(Reserve(), static_cast<float>(MGTuning::Get()->m_iFoodGatheringStop));
  EXPECT_FLOAT_EQ(m_pGame->GetAwayFoodGained(), Reserve() - 3.f);

  // Hunger lost over iSteps steps at home.
  const float fLossPerStep = steps.m_fStepMs * MGTuning::Get()->m_fHungerDecrease * 0.001f;
  ASSERT_GT(fLossPerStep, 0.f);
  int iGatherers = 0;
  for (MGCharacter* pVillager : Villagers()) {
    const float fLost = 1000.f - pVillager->GetHunger();
    if (std::fabs(fLost - steps.m_iSteps * fLossPerStep) < 0.01f) continue;  // at home all along
    ++iGatherers;
    // Lived the first step, left, and is back from the first step whose start is past its trip's end.
    const double dTripMs = mTripMs[pVillager->GetName()];
    const int iStepsAway = static_cast<int>(std::floor(dTripMs / steps.m_fStepMs)) + 1;
    EXPECT_NEAR(fLost, (steps.m_iSteps - iStepsAway) * fLossPerStep, 0.01f)
        << pVillager->GetName() << " away for " << dTripMs << " ms";
    EXPECT_GT(fLost, 1.5f * fLossPerStep) << pVillager->GetName() << " never came back";
  }
  EXPECT_EQ(iGatherers, 1);
}

// Pip left the sweep for a while (to eat, to gather) and was to take it up again; the last pile was swept
// meanwhile. The job he was only going to take up ends as well: his place kept at it is given back, he takes it
// up, it completes with its celebration waiting, and he stands at one of its drop places.
TEST_F(AwayTimeTest, AJobAVillagerWasToTakeUpAgainCompletesToo) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 600, [](const str& s) {
    return JobToTakeUpAgain(s, "QE02_sweep");
  }));
  MGCharacter* pPip = Villager("Pip");
  MGQuestElement* pSweep = Element("QE02_sweep");
  ASSERT_EQ(pPip->GetBrain()->GetCurrentQuestElement(), nullptr) << "the edited save gave Pip no job at hand";
  ASSERT_EQ(pPip->GetBrain()->GetQuestElementToLoad(), pSweep);
  ASSERT_EQ(pSweep->GetStandbyCount(), 1);

  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  EXPECT_EQ(pPip->GetBrain()->GetQuestElementToLoad(), nullptr);
  EXPECT_EQ(pSweep->GetStandbyCount(), 0);
  EXPECT_TRUE(pSweep->IsCompleted() || pSweep->IsToBeCompleted());
  EXPECT_TRUE(pSweep->IsTimeToTimeCompleted());
  EXPECT_EQ(pSweep->GetFxCount(), 10);
  const TVec2 vPip = pPip->GetPosition();
  const auto& lDrops = pSweep->GetSource()->GetDropPositions();
  EXPECT_TRUE(std::any_of(lDrops.begin(), lDrops.end(), [&](const auto& drop) {
    return (TVec2(drop.m_vPosition) - vPip).Length() < 0.01f;
  })) << vPip.x << ", " << vPip.y;
  // Listed in the report as the job Pip was busy with.
  const std::list<MGQuestElement*>& lTasks = m_pGame->GetAwayTasks();
  EXPECT_NE(std::find(lTasks.begin(), lTasks.end(), pSweep), lTasks.end());
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// The mood counts of a village whose morals are known (the thresholds are 40 and 75): Lark sad; Pip, Burdock (at
// exactly 40) happy; Nettle (at exactly 75) and the rest very happy. Pip, hungry at work just above 40, loses moral
// while he works and ends sad; the idle ones keep theirs. One villager moves from the happy band to the sad one.
TEST_F(AwayTimeTest, TheMoodCountsMoveByBand) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
      [] {
        ASSERT_FLOAT_EQ(MGTuning::Get()->GetMinimumMoralAsHappy(), 40.f);
        ASSERT_FLOAT_EQ(MGTuning::Get()->GetMinimumMoralAsVeryHappy(), 75.f);
        for (MGCharacter* pVillager : Villagers()) {
          pVillager->SetHunger(1000.f);
          pVillager->SetMoral(90.f);
        }
        MGCharacter* pPip = Villager("Pip");
        ASSERT_EQ(pPip->GetBrain()->LoadQuestElement(Element("QE02_clean_well"), false, true), 0);
        pPip->SetHunger(0.f);
        pPip->SetMoral(40.05f);
        Villager("Nettle")->SetMoral(75.f);
        Villager("Burdock")->SetMoral(40.f);
        Villager("Lark")->SetMoral(10.f);
        MGFoodStocks::GetInstance()->GainFood(50.f - MGFoodStocks::GetInstance()->GetFoodReserveValue());
      },
      2));
  ASSERT_EQ(Villager("Pip")->GetBrain()->GetCurrentQuestElement(), Element("QE02_clean_well"));
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  EXPECT_LT(Villager("Pip")->GetMoral(), 40.f);
  EXPECT_FLOAT_EQ(Villager("Nettle")->GetMoral(), 75.f);
  EXPECT_FLOAT_EQ(Villager("Burdock")->GetMoral(), 40.f);
  // Before: Lark sad; Pip and Burdock happy; the rest very happy. After: Pip sad too.
  EXPECT_EQ(m_pGame->GetAwaySadDelta(), 1);
  EXPECT_EQ(m_pGame->GetAwayHappyDelta(), -1);
  EXPECT_EQ(m_pGame->GetAwayVeryHappyDelta(), 0);
}

// How many raw outputs the shared generator has given since it was seeded with uSeed (-1: more than iMax).
int DrawsSince(uint32_t uSeed, int iMax) {
  TRandom reference;
  reference.Seed(uSeed);
  for (int i = 0; i <= iMax; ++i) {
    TRandom a = reference;
    TRandom b = *g_pRandom;
    if (a.Next() == b.Next() && a.Next() == b.Next() && a.Next() == b.Next()) return i;
    reference.Next();
  }
  return -1;
}

// Every action's per-step script in the save set to sFunction.
str WithStepScript(const str& sSave, const str& sFunction) {
  str s = sSave;
  const str sNone = "callback_simulate = \"\",";
  const str sSet = "callback_simulate = \"" + sFunction + "\",";
  for (size_t i = s.find(sNone); i != str::npos; i = s.find(sNone, i + sSet.size())) s.replace(i, sNone.size(), sSet);
  return s;
}

// Pip's sweep is done in the first step; Burdock gathers food, and her gathering's script puts Pip aside at every
// step. The sweep ends once: its celebration waits, Pip is placed at its drop place once (a draw for him and one
// for his pet) and stays aside from then on, whatever the length of the time away. Nobody gets hungry within the
// hour, so the one trip the reserve needs is the only other draw, with the two of Burdock's placing when the bush
// runs bare under her hands.
TEST_F(AwayTimeTest, AJobDoneAwayIsDoneOnce) {
  for (long iSecondsAway : {60L, 600L, 3600L}) {
    SCOPED_TRACE(iSecondsAway);
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [] {
          JobsAndShortFood();
          for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
        },
        iSecondsAway, [](const str& s) { return WithStepScript(s, "PutPipAside"); }));
    ASSERT_TRUE(Script()->DoLuaString("function PutPipAside(dt, name)\n"
                                      "  if name == 'Burdock' then SetPosition('Pip', 777, 777) end\n"
                                      "  return true\n"
                                      "end\n"));
    MGCharacter* pPip = Villager("Pip");
    MGQuestElement* pSweep = Element("QE02_sweep");
    ASSERT_EQ(pPip->GetBrain()->GetCurrentQuestElement(), pSweep);
    ASSERT_EQ(Villager("Burdock")->GetBrain()->GetCurrentQuestElement(), Element("QE_gather_food"));
    ASSERT_NE(pPip->GetAnimal(), nullptr);
    g_pRandom->Seed(4321);

    ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
    EXPECT_TRUE(pSweep->IsCompleted() || pSweep->IsToBeCompleted());
    EXPECT_TRUE(pSweep->IsTimeToTimeCompleted());
    EXPECT_EQ(pSweep->GetFxCount(), 10);
    EXPECT_EQ(pPip->GetPosition(), TVec2(777.f, 777.f)) << "placed again at the drop place after his step";
    MGCharacter* pBurdock = Villager("Burdock");
    const int iBurdockPlaced = Element("QE_gather_food")->IsToBeCompleted() ? 1 + (pBurdock->GetAnimal() ? 1 : 0) : 0;
    EXPECT_EQ(DrawsSince(4321, 100000), 1 + 2 + iBurdockPlaced);
    EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
    NewGame();
  }
}

// Burdock and Pebble gather food from the berry bush, which is bare and does not grow back: their job is done in
// the first step, and they are no longer out gathering. From the next step on, other villagers go for the food
// the reserve lacks, as for any village: a trip brings the reserve up to the stop quantity, or the share its time
// allows (three seconds away: two steps, the trip leaving at the start of the second). Nobody is hungry within the
// first hour; the meals of a longer time away are made up by the trips that follow them.
TEST_F(AwayTimeTest, GatherersWhoseFoodJobIsDoneLeaveTheGatheringToOthers) {
  const struct {
    long iSecondsAway;
    bool bWholeTrip;
  } kAbsences[] = {{3, false}, {3600, true}, {86400, true}, {7 * 86400, true}};
  for (const auto& absence : kAbsences) {
    SCOPED_TRACE(absence.iSecondsAway);
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [] {
          auto* pBush = dynamic_cast<MGSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_berry_bush"));
          ASSERT_NE(pBush, nullptr);
          pBush->SetCurrentStock(0.f);
          for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
          for (const char* sName : {"Burdock", "Pebble"}) {
            ASSERT_EQ(Villager(sName)->GetBrain()->LoadQuestElement(Element("QE_gather_food"), false, true), 0);
          }
          MGFoodStocks::GetInstance()->GainFood(3.f - MGFoodStocks::GetInstance()->GetFoodReserveValue());
        },
        absence.iSecondsAway,
        [](const str& s) {
          const size_t i = s.find("source_regeneration_factor = ");
          if (i == str::npos) return str("(no regeneration factor in the save)");
          return s.substr(0, i) + "source_regeneration_factor = 0," + s.substr(s.find('\n', i));
        }));
    ASSERT_FLOAT_EQ(Reserve(), 3.f);
    const float fStop = static_cast<float>(MGTuning::Get()->m_iFoodGatheringStop);
    const MGGame::AwaySteps steps = MGGame::ComputeAwaySteps(static_cast<double>(absence.iSecondsAway), 1.f);
    ASSERT_GE(steps.m_iSteps, 2);
    // What the trip of each villager would bring, sent at the start of the second step.
    std::vector<float> vBrought;
    for (MGCharacter* pVillager : Villagers()) {
      std::vector<MGCharacter*> vAlone = {pVillager};
      MGCharacter* pAway = nullptr;
      float fTripMs = 0.f;
      ASSERT_EQ(m_pGame->ComputeFoodGatherTime(vAlone, pAway, fTripMs), 0) << ReadLog();
      const double dLeft = steps.m_dTotalMs - steps.m_fStepMs;
      ASSERT_EQ(fTripMs <= dLeft, absence.bWholeTrip) << pVillager->GetName() << ": a trip of " << fTripMs << " ms";
      vBrought.push_back(absence.bWholeTrip ? fStop - 3.f
                                            : static_cast<float>((fStop - 3.0) * dLeft / static_cast<double>(fTripMs)));
    }

    ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
    EXPECT_TRUE(Element("QE_gather_food")->IsToBeCompleted());
    const float fGained = m_pGame->GetAwayFoodGained();
    EXPECT_TRUE(std::any_of(vBrought.begin(), vBrought.end(), [&](float f) { return std::fabs(f - fGained) < 1e-3f; }))
        << "brought " << fGained;
    EXPECT_FLOAT_EQ(Reserve(), 3.f + fGained);
    EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
    NewGame();
  }
}

// The copies of the job a villager is to take up again live for one step. One of them goes during the step (here:
// as the first is unregistered); the others still go, and the step is no failure.
TEST_F(AwayTimeTest, EveryCopyOfAJobToComeBackToGoesAfterTheStep) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 0, [](const str& s) {
    return JobToTakeUpAgain(s, "QE_gather_food");
  }));
  MGCharacter* pBurdock = Villager("Burdock");
  ASSERT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), nullptr);
  ASSERT_EQ(pBurdock->GetBrain()->GetQuestElementToLoad(), Element("QE_gather_food"));
  ASSERT_GE(Element("QE_gather_food")->GetActions().size(), 2u);

  static std::set<ObjectID> s_Before;
  static HX2DObjectManager::UnregisterHook s_pPrevious;
  static bool s_bTookOne;
  s_Before.clear();
  for (const auto& cls : HX2DObjectManager::m_mIDMap) {
    for (const auto& entry : cls.second) s_Before.insert(entry.first);
  }
  s_pPrevious = HX2DObjectManager::GetUnregisterHook();
  s_bTookOne = false;
  HX2DObjectManager::SetUnregisterHook([](HX2DObject* pObject) {
    if (s_pPrevious) s_pPrevious(pObject);
    if (s_bTookOne || s_Before.count(pObject->GetID())) return;
    s_bTookOne = true;
    for (const auto& cls : HX2DObjectManager::m_mIDMap) {
      for (const auto& entry : cls.second) {
        if (!s_Before.count(entry.first)) {
          HX2DObjectManager::UnRegisterObject(entry.first);
          return;
        }
      }
    }
  });
  const ErrorCodeID result = pBurdock->Simulate(1000.f);
  HX2DObjectManager::SetUnregisterHook(s_pPrevious);
  EXPECT_EQ(result, 0) << ReadLog();
  EXPECT_TRUE(s_bTookOne);
  for (const auto& cls : HX2DObjectManager::m_mIDMap) {
    for (const auto& entry : cls.second) EXPECT_TRUE(s_Before.count(entry.first)) << entry.second->GetName() << " left";
  }
}

// A new action of pOld's class made from its description, given its id, once pOld is unregistered: made right
// after, it takes the place pOld had as a rule (the allocator gives the last place freed of that size back first).
template <class TAction, class TDesc>
HX2DObject* ReplaceAction(HX2DObject* pOld) {
  auto* pAction = dynamic_cast<TAction*>(pOld);
  if (!pAction) return nullptr;
  TDesc desc;
  if (pAction->Description(&desc) != 0) return nullptr;
  desc.m_ObjectID = pOld->GetID();
  if (HX2DObjectManager::UnRegisterObject(desc.m_ObjectID) != 0) return nullptr;
  auto* pNew = new TAction();
  if (pNew->Create(&desc) != 0) {
    delete pNew;
    return nullptr;
  }
  return pNew;
}

// As the first copy of a step goes, the second is deleted and a new action takes its id and, as a rule, its very
// place: the new action is not a copy and stays; the step is no failure.
TEST_F(AwayTimeTest, ACopyGoneDuringTheStepIsNotTakenForTheActionThatTookItsPlace) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 0, [](const str& s) {
    return JobToTakeUpAgain(s, "QE_gather_food");
  }));
  MGCharacter* pBurdock = Villager("Burdock");
  ASSERT_EQ(pBurdock->GetBrain()->GetQuestElementToLoad(), Element("QE_gather_food"));
  ASSERT_EQ(Element("QE_gather_food")->GetActions().size(), 2u);

  static std::set<ObjectID> s_Before;
  static HX2DObjectManager::UnregisterHook s_pPrevious;
  static HX2DObject* s_pNew;
  static const void* s_pOldPlace;
  s_Before.clear();
  for (const auto& cls : HX2DObjectManager::m_mIDMap) {
    for (const auto& entry : cls.second) s_Before.insert(entry.first);
  }
  s_pPrevious = HX2DObjectManager::GetUnregisterHook();
  s_pNew = nullptr;
  s_pOldPlace = nullptr;
  HX2DObjectManager::SetUnregisterHook([](HX2DObject* pObject) {
    if (s_pPrevious) s_pPrevious(pObject);
    if (s_pOldPlace || s_Before.count(pObject->GetID())) return;
    for (const auto& cls : HX2DObjectManager::m_mIDMap) {
      for (const auto& entry : cls.second) {
        if (s_Before.count(entry.first)) continue;
        HX2DObject* pOther = entry.second;
        s_pOldPlace = pOther;
        s_pNew = ReplaceAction<MGGather, MGGatherDesc>(pOther);
        if (!s_pNew) s_pNew = ReplaceAction<MGDeposit, MGDepositDesc>(pOther);
        return;
      }
    }
  });
  const ErrorCodeID result = pBurdock->Simulate(1000.f);
  HX2DObjectManager::SetUnregisterHook(s_pPrevious);
  EXPECT_EQ(result, 0) << ReadLog();
  ASSERT_NE(s_pNew, nullptr) << "no copy was replaced";
  RecordProperty("same_place", s_pNew == s_pOldPlace ? "yes" : "no");
  // The new action is registered still; the copies are gone.
  const ObjectID newID = s_pNew->GetID();
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(newID), s_pNew);
  for (const auto& cls : HX2DObjectManager::m_mIDMap) {
    for (const auto& entry : cls.second) {
      EXPECT_TRUE(s_Before.count(entry.first) || entry.first == newID) << entry.second->GetName() << " left";
    }
  }
  if (HX2DObjectManager::GetObjectByID(newID) == s_pNew) HX2DObjectManager::UnRegisterObject(newID);
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// An action's script run during the time away gives its own villager a new job: the old queue's actions are not
// run again (nor read once deleted) and the new job stands.
TEST_F(AwayTimeTest, AnActionsScriptThatGivesItsVillagerANewJobEndsTheOldQueuesStep) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 600, [](const str& s) {
    str sEdited = s;
    const str sNone = "callback_simulate = \"\",";
    for (size_t i = sEdited.find(sNone); i != str::npos; i = sEdited.find(sNone, i + 1)) {
      sEdited.replace(i, sNone.size(), "callback_simulate = \"AwayNewOrders\",");
    }
    return sEdited;
  }));
  MGCharacter* pBurdock = Villager("Burdock");
  ASSERT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), Element("QE_gather_food"));
  ASSERT_TRUE(Script()->DoLuaString("away_orders_calls = 0\n"
                                    "function AwayNewOrders(dt, name)\n"
                                    "  if name ~= 'Burdock' then return true end\n"
                                    "  away_orders_calls = away_orders_calls + 1\n"
                                    "  ForceQuestElement('QE02_clean_well', 'Burdock')\n"
                                    "  return true\n"
                                    "end\n"));
  std::list<MGAction*> lActions;
  float fFactor = 1.f;
  ASSERT_FALSE(pBurdock->GetBrain()->GetActionsToSimulate(lActions, fFactor)) << "the queue itself is walked";
  ASSERT_GE(std::count_if(lActions.begin(), lActions.end(), [](const MGAction* p) {
              return p->GetType() != ActionType::MOVE && p->GetType() != ActionType::ANIM;
            }), 2) << "two actions take time: the second would be read after the first's script";

  EXPECT_EQ(pBurdock->Simulate(60.f), 0) << ReadLog();
  EXPECT_EQ(Script()->GetGlobalNumber("away_orders_calls"), 1.0);
  EXPECT_EQ(pBurdock->GetBrain()->GetCurrentQuestElement(), Element("QE02_clean_well"));
  EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
}

// When the reserve already holds the stop quantity (here above it, under the start quantity), nobody is sent:
// there is nothing to bring. Nobody is hungry and nobody at work, so the reserve stays as it was.
TEST_F(AwayTimeTest, NobodyIsSentWhenTheReserveHoldsTheStopQuantity) {
  const float fStop = 8.f;
  const float fStart = 15.f;
  for (float fReserve : {fStop, (fStop + fStart) / 2.f, fStart - 0.5f}) {
    SCOPED_TRACE(fReserve);
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [fReserve] {
          for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
          MGFoodStocks::GetInstance()->GainFood(fReserve - MGFoodStocks::GetInstance()->GetFoodReserveValue());
        },
        3600));
    ASSERT_FLOAT_EQ(static_cast<float>(MGTuning::Get()->m_iFoodGatheringStop), fStop);
    ASSERT_FLOAT_EQ(static_cast<float>(MGTuning::Get()->m_iFoodGatheringStart), fStart);
    const size_t iLogStart = ReadLog().size();
    ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
    EXPECT_FLOAT_EQ(Reserve(), fReserve);
    EXPECT_GT(m_pGame->GetTimeAway(), 0.0);
    EXPECT_EQ(m_pGame->GetAwayFoodGained(), 0.f);
    EXPECT_EQ(Count(ReadLog().substr(iLogStart), "ERROR ("), 0u) << ReadLog().substr(iLogStart);
    NewGame();
  }
}

// The trip of a gatherer cannot be worked out: from nobody at home, or a villager who cannot move (a speed of
// zero divides the trip). The first is refused outright; in the time away the second is said once and nobody is
// sent for the rest of it.
TEST_F(AwayTimeTest, ATripThatCannotBeWorkedOutIsSaidOnce) {
  // Nobody on the berries either: the meals alone move the reserve (a gatherer brings more than he eats).
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(false); }, 3600));
  std::vector<MGCharacter*> vNobody;
  MGCharacter* pAway = Villager("Pip");
  float fTripMs = 5.f;
  size_t iLogStart = ReadLog().size();
  EXPECT_NE(m_pGame->ComputeFoodGatherTime(vNobody, pAway, fTripMs), 0);
  EXPECT_EQ(pAway, nullptr);
  EXPECT_EQ(fTripMs, 0.f);
  EXPECT_EQ(Count(ReadLog().substr(iLogStart), "!vWorking.empty()"), 1u) << ReadLog().substr(iLogStart);

  ASSERT_TRUE(Script()->DoLuaString("for i = 0, 20 do _G['exploration_influence_on_speed_level_' .. i] = 0 end\n"
                                    "gCommandQueue = {}"));
  iLogStart = ReadLog().size();
  ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
  const str sLog = ReadLog().substr(iLogStart);
  EXPECT_EQ(Count(sLog, "dSpeed > 0.0"), 1u) << sLog;
  EXPECT_LT(Reserve(), 3.f) << "nobody brought food; meals were taken";
  // A warning, no error of the game's: no box, and the game saves on (the game window refuses to save once an
  // error is reported).
  EXPECT_EQ(Count(sLog, "ERROR ("), 0u) << sLog;
  EXPECT_EQ(QueuedBoxes(), 0) << sLog;
  ASSERT_NE(HX2DErrorCodeManager::GetInstance(), nullptr);
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  EXPECT_EQ(MGSaveWriter::Get().Save(), 0) << ReadLog();
}

// One step of a villager away: hunger lost over the step, then one meal from the village's food.
TEST_F(AwayTimeTest, AHungryVillagerTakesOneMealAStep) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  MGCharacter* pNettle = Villager("Nettle");
  ASSERT_NE(pNettle, nullptr);
  const MGTuning& tuning = *MGTuning::Get();
  struct Case {
    float fHunger;
    bool bMeal;
  } cases[] = {{0.f, true}, {pNettle->GetHungerLimit() - 1.f, true}, {100.f, false}};
  for (const Case& c : cases) {
    pNettle->SetHunger(c.fHunger);
    MGFoodStocks::GetInstance()->GainFood(50.f - Reserve());
    ASSERT_EQ(pNettle->Simulate(1000.f), 0);
    const float fAfterLoss = std::max(0.f, c.fHunger - 1000.f * tuning.m_fHungerDecrease * 0.001f);
    const float fMeal = pNettle->GetFeedGatherFactor() * pNettle->GetFeedCollectTime();
    EXPECT_FLOAT_EQ(pNettle->GetHunger(), fAfterLoss + (c.bMeal ? tuning.m_fEatFactor * fMeal : 0.f)) << c.fHunger;
    EXPECT_FLOAT_EQ(Reserve(), 50.f - (c.bMeal ? fMeal : 0.f)) << c.fHunger;
  }
  // A step that is no time changes nothing.
  pNettle->SetHunger(0.f);
  for (float fDt : {0.f, -5.f, std::numeric_limits<float>::quiet_NaN()}) {
    ASSERT_EQ(pNettle->Simulate(fDt), 0);
    EXPECT_EQ(pNettle->GetHunger(), 0.f) << fDt;
  }
}

// The save with the work of the first Sweep block (Pip's, the only villager sweeping) given sFactor as its
// fix_factor.
str WithSweepFactor(const str& sSave, const str& sFactor) {
  str s = sSave;
  const size_t iBlock = s.find("\nSweep\n{");
  const size_t iKey = iBlock == str::npos ? str::npos : s.find("fix_factor = ", iBlock);
  if (iKey == str::npos) return "(no fix_factor in a Sweep block of the save)";
  const size_t iValue = iKey + 13;
  return s.replace(iValue, s.find(',', iValue) - iValue, sFactor);
}

// The last leaves left on the piles: Pip's sweep has a little work left when the game is saved, and only his work
// while the game is closed can finish it. An hour of work that wears the piles down finishes it; no time away does
// not, and neither does an hour of a work that wears nothing (the sample's sweep, whose fix_factor is 0: its job
// ends with its one cycle on screen, and away a job ends only once no work is left).
TEST_F(AwayTimeTest, WorkDoneAwayFinishesAJobWithALittleLeft) {
  const struct {
    const char* sFactor;
    long iSecondsAway;
    bool bFinished;
  } kAbsences[] = {{"1", 0, false}, {"1", 3600, true}, {"0", 3600, false}};
  for (const auto& absence : kAbsences) {
    SCOPED_TRACE(str(absence.sFactor) + ", " + std::to_string(absence.iSecondsAway));
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [] {
          ASSERT_NO_FATAL_FAILURE(JobsAndShortFood());
          auto* pLeaves =
              dynamic_cast<MGDepletableSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_leaf_piles"));
          pLeaves->SetCurrentStock(1.f);
          for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
        },
        absence.iSecondsAway, [&absence](const str& s) { return WithSweepFactor(s, absence.sFactor); }));
    auto* pLeaves = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_leaf_piles"));
    MGQuestElement* pSweep = Element("QE02_sweep");
    ASSERT_EQ(Villager("Pip")->GetBrain()->GetCurrentQuestElement(), pSweep);
    ASSERT_FLOAT_EQ(pLeaves->GetCurrentStock(), 1.f);
    ASSERT_GT(pSweep->GetProgressPercent(), 0.f) << "work is left at the save";

    ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
    EXPECT_EQ(pLeaves->GetCurrentStock() <= 0.f, absence.bFinished) << pLeaves->GetCurrentStock();
    EXPECT_EQ(pSweep->GetProgressPercent() == 0.f, absence.bFinished) << pSweep->GetProgressPercent();
    EXPECT_EQ(pSweep->IsTimeToTimeCompleted(), absence.bFinished);
    EXPECT_EQ(pSweep->IsCompleted() || pSweep->IsToBeCompleted(), absence.bFinished);
    EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
    NewGame();
  }
}

// One villager's step of a second: the time goes in equal shares to the actions that take some (a walk or an
// animation takes none), and a food job runs at the level's slower pace for the time away. A deposit takes its
// share (it moves the food carried) but runs no per-step script and pays nothing: only the gathering's script is
// called, with half the time.
TEST_F(AwayTimeTest, AStepIsSharedAmongTheActionsThatTakeTime) {
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
      [] {
        ASSERT_EQ(Villager("Pip")->GetBrain()->LoadQuestElement(Element("QE02_sweep"), false, true), 0);
        ASSERT_EQ(Villager("Burdock")->GetBrain()->LoadQuestElement(Element("QE_gather_food"), false, true), 0);
        ASSERT_EQ(Villager("Nettle")->GetBrain()->LoadQuestElement(Element("QE_train_nature"), false, true), 0);
        for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
      },
      0, [](const str& s) { return WithStepScript(s, "RecordStep"); }));
  ASSERT_TRUE(Script()->DoLuaString("function RecordStep(dt, name)\n"
                                    "  gCalls = gCalls + 1\n"
                                    "  gMin = math.min(gMin, dt)\n"
                                    "  gMax = math.max(gMax, dt)\n"
                                    "  return true\n"
                                    "end\n"));
  ASSERT_DOUBLE_EQ(Script()->GetGlobalNumber("G_recolting_quest_TtT_decrease_factor"), 0.5);
  const struct {
    const char* sVillager;
    const char* sJob;
    int iCalls;
    double dShareMs;
  } kSteps[] = {
      {"Nettle", "QE_train_nature", 1, 500.0},        // gather and deposit, each half of the second
      {"Burdock", "QE_gather_food", 1, 250.0},        // the same, at the food job's pace
      {"Pip", "QE02_sweep", 1, 1000.0},               // the walk to the piles gets nothing
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.sVillager);
    MGCharacter* pVillager = Villager(step.sVillager);
    ASSERT_EQ(pVillager->GetBrain()->GetCurrentQuestElement(), Element(step.sJob));
    ASSERT_TRUE(Script()->DoLuaString("gCalls = 0 gMin = 1e9 gMax = -1e9"));
    ASSERT_EQ(pVillager->Simulate(1000.f), 0) << ReadLog();
    EXPECT_EQ(Script()->GetGlobalNumber("gCalls"), step.iCalls);
    EXPECT_DOUBLE_EQ(Script()->GetGlobalNumber("gMin"), step.dShareMs);
    EXPECT_DOUBLE_EQ(Script()->GetGlobalNumber("gMax"), step.dShareMs);
  }
}

// A job the player must see done, done while the game was closed, waits for the player's look whether or not the
// view is on it as the time away is played: the loading neither completes it nor announces it (the away report
// tells of it). Once the player has looked long enough it completes, once: its faerie comes then, and only then.
TEST_F(AwayTimeTest, AJobDoneAwayWaitsForThePlayersLookEvenInView) {
  const struct {
    const char* sView;
    float fX;
    float fY;
  } kViews[] = {{"on the job", 0.f, 0.f}, {"far from it", -3000.f, -3000.f}};
  // A screen the view's middle is seen on (the job is on it when within half its size of the view point).
  MGSettings::SetScreenSizeForTests(1024, 768);
  for (const auto& view : kViews) {
    SCOPED_TRACE(view.sView);
    lw::SetWallClock(Noon());
    ASSERT_NO_FATAL_FAILURE(SaveAndContinue(
        [] {
          JobsAndShortFood();
          for (MGCharacter* pVillager : Villagers()) pVillager->SetHunger(1000.f);
        },
        600));
    MGQuestElement* pSweep = Element("QE02_sweep");
    ASSERT_TRUE(pSweep->MustBeSeenToBeCompleted());
    ASSERT_NE(MGBackground::GetInstance(), nullptr);
    MGBackground::GetInstance()->SetViewPoint(pSweep->GetPosition().x + view.fX, pSweep->GetPosition().y + view.fY);
    ASSERT_EQ(pSweep->IsOnScreen(), view.fX == 0.f);

    ASSERT_EQ(m_pGame->Simulate(), 0) << ReadLog();
    EXPECT_TRUE(pSweep->IsToBeCompleted());
    EXPECT_FALSE(pSweep->IsCompleted()) << "completed during the loading";
    EXPECT_TRUE(pSweep->IsTimeToTimeCompleted());
    const double dFaerie = m_pGame->GetFaerie();

    // The player looks at it.
    MGBackground::GetInstance()->SetViewPoint(pSweep->GetPosition().x, pSweep->GetPosition().y);
    ASSERT_TRUE(pSweep->IsOnScreen());
    for (int i = 0; i < 10000 && !pSweep->IsCompleted(); ++i) ASSERT_EQ(pSweep->Update(100.f), 0) << ReadLog();
    EXPECT_TRUE(pSweep->IsCompleted());
    EXPECT_FALSE(pSweep->IsToBeCompleted());
    EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), dFaerie + pSweep->GetGainFaerie());
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pSweep->Update(100.f), 0) << ReadLog();
    EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), dFaerie + pSweep->GetGainFaerie()) << "completed once";
    EXPECT_EQ(Count(ReadLog(), "ERROR ("), 0u) << ReadLog();
    NewGame();
  }
  MGSettings::ResetDisplayForTests();
}

} // namespace
