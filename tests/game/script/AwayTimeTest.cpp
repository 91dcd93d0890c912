// The sample village saved, then continued a while later: the time away is played, and what it did is kept for the
// away report.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGSaveWriter.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGFoodStocks.h"
#include "sdk/core/TWallClock.h"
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

  // The village's jobs at the save: Pip sweeping the leaf piles, the last pile just swept (the job ends with the
  // cycle under way), Burdock gathering food, the reserve at 3, under the stop quantity of 8.
  static void JobsAndShortFood() {
    auto* pLeaves = dynamic_cast<MGDepletableSource*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, "LD_leaf_piles"));
    ASSERT_NE(pLeaves, nullptr);
    MGCharacter* pPip = Villager("Pip");
    MGCharacter* pBurdock = Villager("Burdock");
    ASSERT_TRUE(pPip && pBurdock);
    ASSERT_EQ(pPip->GetBrain()->LoadQuestElement(Element("QE02_sweep"), false, true), 0);
    ASSERT_EQ(pBurdock->GetBrain()->LoadQuestElement(Element("QE_gather_food"), false, true), 0);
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
  ASSERT_NO_FATAL_FAILURE(SaveAndContinue([] { JobsAndShortFood(); }, 3600, [](const str& s) {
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

} // namespace
