// The sample village's food, as a new game loads it through the real program: what a gatherer brings in per game
// minute (its picking per trip, the walk between its source and the granary, what the source grows back) against
// what a villager eats in that minute. The walk is taken on a straight line, the shortest it can be, so the
// figures are the most the gatherers can bring: a village that cannot be fed on them cannot be fed at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGGather.h"
#include "game/core/MGScriptNumbers.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGGameWindow.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGRegenerableSource.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

// A food job of the sample: the quest element that gathers, the source it gathers at.
struct FoodJob {
  const char* sElement;
  const char* sSource;
  // Food per game minute one gatherer brings, and the most the source grows back in a minute.
  float fPerGatherer = 0.f;
  float fRegrowth = 0.f;
};

struct Village {
  std::vector<FoodJob> vJobs{{"QE_gather_food", "LD_berry_bush"}, {"QE05_honey", "LD_beehive"}};
  int iVillagers = 0;
  // The most villagers the village may grow to, and the share of them called to the berries when food runs short.
  int iLargest = 0;
  float fCalledShare = 0.f;
  // Food one villager at work eats per game minute, the worst of them.
  float fEatenPerVillager = 0.f;
  float fStart = 0.f;
  int iCapacity = 0;
  int iBanquet = 0;
  str sMissing;
};

class SampleVillageFoodTest : public NewGameTest {
 protected:
  // The figures, read at the first frame of a new game.
  Village Read() {
    Village village;
    EXPECT_TRUE(PlayNewGame(std::make_unique<lw::HeadlessBackend>(), [&](int) {
      Measure(village);
      return true;
    }, nullptr, NewGamePace{600})) << m_sSkipped;
    EXPECT_TRUE(village.sMissing.empty()) << village.sMissing;
    return village;
  }

  static void Measure(Village& village) {
    const MGTuning* pTuning = MGTuning::Get();
    MGFoodStocks* pStocks = MGFoodStocks::GetInstance();
    auto* pGranary = dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_reservoir"));
    if (!pTuning || !pStocks || !pGranary || MGGameWindow::GetInstance()->HasError()) {
      village.sMissing = "no game, tuning or granary";
      return;
    }
    village.fStart = pStocks->GetFoodReserveValue();
    village.iCapacity = pGranary->GetStockMaxValue();
    village.iBanquet = pStocks->GetBanquetNeededFood();
    village.iLargest = static_cast<int>(MGScriptNumbers::Get("G_max_population"));
    village.fCalledShare = pTuning->m_fGatheringPercentage;
    const TVec2 vGranary = pGranary->GetPosition();

    std::vector<MGCharacter*> vVillagers;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER))
      if (auto* pVillager = dynamic_cast<MGCharacter*>(entry.second)) vVillagers.push_back(pVillager);
    village.iVillagers = static_cast<int>(vVillagers.size());
    for (MGCharacter* pVillager : vVillagers) {
      // Fullness lost per second at work, one food filling eat_factor points.
      const float fLoss = pTuning->m_fHungerDecrease * pTuning->m_fHungerDecreaseWorkingFactor +
                          (100.f - pVillager->GetMoral()) * 0.01f * pTuning->m_fMoralHungerDecrease;
      village.fEatenPerVillager = std::max(village.fEatenPerVillager, 60.f * fLoss / pTuning->m_fEatFactor);
    }

    for (FoodJob& job : village.vJobs) {
      auto* pElement = dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT,
                                                                                   job.sElement));
      auto* pSource = dynamic_cast<MGRegenerableSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, job.sSource));
      const MGGather* pGather = nullptr;
      if (pElement)
        for (MGAction* pAction : pElement->GetActions())
          if (auto* p = dynamic_cast<const MGGather*>(pAction)) pGather = p;
      if (!pGather || !pSource || pSource->GetRegenerationTime() <= 0.f) {
        village.sMissing += str(job.sElement) + " or its growing source " + job.sSource + " is missing; ";
        continue;
      }
      // The best gatherer of the village: the fastest walker, the quickest picker.
      float fBest = 0.f;
      const float fCollect = pGather->GetCollectTimer()->GetLength();
      const float fWalk = 2.f * std::hypot(pSource->GetPosition().x - vGranary.x, pSource->GetPosition().y - vGranary.y);
      for (MGCharacter* pVillager : vVillagers) {
        const float fPerTrip = fCollect * pVillager->GetWorkEfficiency(Competence::NATURE, false) *
                               pGather->GetGatherFactor() * pTuning->m_fGatherFactor;
        const float fTrip = fCollect + fWalk / pVillager->GetSpeed();
        fBest = std::max(fBest, 60.f * fPerTrip / fTrip);
      }
      job.fPerGatherer = fBest;
      job.fRegrowth = 60.f * static_cast<float>(pSource->GetStockMaxValue()) * pTuning->m_fSourceRegenerationFactor /
                      pSource->GetRegenerationTime();
    }
  }
};

} // namespace

TEST_F(SampleVillageFoodTest, AGathererFeedsSeveralVillagersAndTheFirstFeastFillsInAFewMinutes) {
  const Village village = Read();
  ASSERT_EQ(village.vJobs.size(), 2u);
  ASSERT_GT(village.iVillagers, 0);
  ASSERT_GT(village.fEatenPerVillager, 0.f);
  const FoodJob& berries = village.vJobs[0];
  const FoodJob& honey = village.vJobs[1];
  // The village's rule: when food runs short a share of the villagers goes to the berries. That share must feed
  // everyone, the largest village too (the bush is its only food once the honey feast is over): a gatherer brings
  // what three villagers eat, and the bush grows back what they take.
  const float fEaten = village.fEatenPerVillager * static_cast<float>(village.iVillagers);
  EXPECT_GE(berries.fPerGatherer, 3.f * village.fEatenPerVillager)
      << "a berry gatherer brings " << berries.fPerGatherer << " food a minute and eats "
      << village.fEatenPerVillager;
  for (int iVillagers : {village.iVillagers, village.iLargest}) {
    const float fCalled = std::max(1.f, std::floor(village.fCalledShare * static_cast<float>(iVillagers)));
    const float fAll = village.fEatenPerVillager * static_cast<float>(iVillagers);
    EXPECT_GE(std::min(fCalled * berries.fPerGatherer, berries.fRegrowth), fAll)
        << iVillagers << " villagers: " << fCalled << " gatherers bring " << fCalled * berries.fPerGatherer
        << " a minute, the bush grows " << berries.fRegrowth << ", the village eats " << fAll;
  }
  // The first feast: the granary must hold a banquet and ten more. With three villagers on the hive and three on
  // the berries it fills from empty within three game minutes, and it has room for it.
  const float fTarget = static_cast<float>(village.iBanquet + 10);
  EXPECT_LE(fTarget, static_cast<float>(village.iCapacity));
  const float fGain = std::min(3.f * honey.fPerGatherer, honey.fRegrowth) +
                      std::min(3.f * berries.fPerGatherer, berries.fRegrowth) - fEaten;
  EXPECT_GE(3.f * fGain, fTarget) << "the granary gains " << fGain << " food a minute towards " << fTarget
                                  << " (honey " << honey.fPerGatherer << " a gatherer, the hive grows "
                                  << honey.fRegrowth << ")";
}
