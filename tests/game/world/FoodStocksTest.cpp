// The village's food: the reservoir and the mill's store, where food goes and where it comes from, the scripts'
// gains and losses, the reserve, and the warning that sends idle villagers gathering while food runs low.
#include <gtest/gtest.h>

#include "engine/tools/HX2DTimer.h"
#include "game/core/MGTuning.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "tests/game/ai/WorkFixture.h"

class FoodStocksTest : public WorkTest {
 protected:
  void SetUp() override {
    WorkTest::SetUp();
    m_pReservoir = AddStock("LD_reservoir", 0.f, 100);
    m_pMill = AddStock("LD_mill_stock", 0.f, 50);
  }

  static MGFoodStocks* Food() { return MGFoodStocks::GetInstance(); }

  TestFoodStock* m_pReservoir = nullptr;
  TestFoodStock* m_pMill = nullptr;
};

TEST_F(FoodStocksTest, TheReserveAndWhetherItIsFull) {
  struct Case {
    float fReservoir;  // of 100
    float fMill;       // of 50
    bool bMillUnlocked;
    float fReserve;
    bool bFull;
  } cases[] = {
      {100.f, 0.f, false, 100.f, true},  // a locked mill is not looked at
      {100.f, 20.f, false, 120.f, true},  // but its food counts
      {100.f, 20.f, true, 120.f, false},
      {100.f, 50.f, true, 150.f, true},
      {99.5f, 50.f, true, 149.5f, false},
  };
  for (const Case& c : cases) {
    m_pReservoir->Set(c.fReservoir, 100);
    m_pMill->Set(c.fMill, 50);
    MGTuning::Get()->m_bMillUnlocked = c.bMillUnlocked;
    EXPECT_FLOAT_EQ(Food()->GetFoodReserveValue(), c.fReserve);
    EXPECT_EQ(Food()->IsFoodStockFull(), c.bFull) << c.fReservoir << " " << c.fMill << " " << c.bMillUnlocked;
  }
}

TEST_F(FoodStocksTest, FoodGoesToTheMillOnceTheReservoirIsFullAndTheMillUnlocked) {
  struct Case {
    float fReservoir;
    bool bMillUnlocked;
    const char* sToFill;
  } cases[] = {
      {100.f, true, "LD_mill_stock"},
      {99.f, true, "LD_reservoir"},
      {100.f, false, "LD_reservoir"},
  };
  for (const Case& c : cases) {
    m_pReservoir->Set(c.fReservoir, 100);
    MGTuning::Get()->m_bMillUnlocked = c.bMillUnlocked;
    ASSERT_NE(Food()->GetFoodStockToFill(), nullptr);
    EXPECT_EQ(Food()->GetFoodStockToFill()->GetName(), c.sToFill);
    // The scripts' alias names the same stock.
    EXPECT_EQ(ResolveObjectName("id_stock_nourriture_drop"), c.sToFill);
  }
}

// Waits for the sources' real MGDepletableSource::IsEmpty (slice src).
TEST_F(FoodStocksTest, FoodComesFromTheUnlockedMillWhileItHoldsSome) {
  struct Case {
    float fMill;
    bool bMillUnlocked;
    const char* sToTakeFrom;
  } cases[] = {
      {10.f, true, "LD_mill_stock"},
      {0.f, true, "LD_reservoir"},
      {10.f, false, "LD_reservoir"},
  };
  for (const Case& c : cases) {
    m_pMill->Set(c.fMill, 50);
    MGTuning::Get()->m_bMillUnlocked = c.bMillUnlocked;
    ASSERT_NE(Food()->GetFoodStockToTakeFrom(), nullptr);
    EXPECT_EQ(Food()->GetFoodStockToTakeFrom()->GetName(), c.sToTakeFrom);
    EXPECT_EQ(ResolveObjectName("id_stock_nourriture_gather"), c.sToTakeFrom);
  }
}

// Waits for the sources' real MGFoodStock::AddFood and SetCurrentStock (slice src).
TEST_F(FoodStocksTest, GainsFillTheReservoirFirstAndLossesEmptyTheMillFirst) {
  struct Case {
    const char* sWhat;
    float fReservoir;  // of 100
    float fMill;       // of 50
    bool bMillUnlocked;
    float fGain;
    float fReservoirAfter;
    float fMillAfter;
    double dCounted;
  } cases[] = {
      {"overflow into the mill", 90.f, 0.f, true, 30.f, 100.f, 20.f, 30.0},
      {"overflow lost with the mill locked", 90.f, 0.f, false, 30.f, 100.f, 0.f, 30.0},
      {"counted once", 90.f, 0.f, true, 10.f, 100.f, 0.f, 10.0},
      {"both full: lost", 100.f, 50.f, true, 5.f, 100.f, 50.f, 5.0},
      {"a loss from the mill first", 40.f, 10.f, true, -25.f, 25.f, 0.f, 0.0},
      {"a loss the mill covers", 100.f, 10.f, true, -10.f, 100.f, 0.f, 0.0},
      {"a loss beyond everything", 30.f, 10.f, true, -100.f, 0.f, 0.f, 0.0},
      {"a loss with the mill locked", 30.f, 10.f, false, -20.f, 10.f, 10.f, 0.0},
      {"nothing", 30.f, 10.f, true, 0.f, 30.f, 10.f, 0.0},
  };
  for (const Case& c : cases) {
    m_pReservoir->Set(c.fReservoir, 100);
    m_pMill->Set(c.fMill, 50);
    MGTuning::Get()->m_bMillUnlocked = c.bMillUnlocked;
    Game().m_dCumulatedFood = 0.0;
    Food()->GainFood(c.fGain);
    EXPECT_FLOAT_EQ(m_pReservoir->GetCurrentStock(), c.fReservoirAfter) << c.sWhat;
    EXPECT_FLOAT_EQ(m_pMill->GetCurrentStock(), c.fMillAfter) << c.sWhat;
    EXPECT_DOUBLE_EQ(Game().m_dCumulatedFood, c.dCounted) << c.sWhat;
  }
  // What is not a number changes nothing.
  Food()->GainFood(std::numeric_limits<float>::quiet_NaN());
  Food()->GainFood(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(m_pReservoir->GetCurrentStock(), 30.f);
  EXPECT_DOUBLE_EQ(Game().m_dCumulatedFood, 0.0);
}

// A character brain the test can hold back from automatic gathering.
class HeldBrain : public MGCharacterBrain {
 public:
  using MGCharacterBrain::MGCharacterBrain;
  void HoldBack(float fSeconds) { m_pCannotAutoGatherYetTimer->Restart(fSeconds, ""); }
};

class IdleFoodWarningTest : public FoodStocksTest {
 protected:
  void SetUp() override {
    FoodStocksTest::SetUp();
    MGTuning::Get()->m_iFoodGatheringStart = 15;
    m_pReservoir->Set(5.f, 100);
  }

  // iCount villagers with nothing to do, each with a brain of its own.
  void AddIdleVillagers(int iCount) {
    for (int i = 0; i < iCount; ++i) {
      auto* pVillager = AddWalker<WorkVillager>(Class::MG_CHARACTER, lw::Format("Idle%02d", i), TVec2(-300.f, -200.f));
      ASSERT_EQ(pVillager->PrepareEmoticon(), 0);
      HeldBrain* pBrain = pVillager->GiveBrain<HeldBrain>(lw::Format("Brain of Idle%02d", i),
                                                          HX2DObjectManager::GetAvailableID(Class::MG_CHARACTER_BRAIN));
      pVillager->SetCharacterBrain(pBrain);
      m_vBrains.push_back(pBrain);
    }
  }
  int Asked() const {
    int n = 0;
    for (const HeldBrain* pBrain : m_vBrains) n += pBrain->IsAutoGather() ? 1 : 0;
    return n;
  }

  std::vector<HeldBrain*> m_vBrains;
};

TEST_F(IdleFoodWarningTest, EnoughIdleVillagersAreAskedToGatherWhileTheReserveIsLow) {
  AddIdleVillagers(10);
  struct Case {
    float fPercentage;
    float fReserve;
    int iAsked;
  } cases[] = {
      {0.4f, 5.f, 4},
      {0.05f, 5.f, 1},  // at least one
      {0.4f, 15.f, 0},  // the reserve is not low
      {0.4f, 14.9f, 4},  // whole units are compared
  };
  bool bFirst = true;
  for (const Case& c : cases) {
    for (HeldBrain* pBrain : m_vBrains) pBrain->SetAutoGather(false);
    MGTuning::Get()->m_fGatheringPercentage = c.fPercentage;
    m_pReservoir->Set(c.fReserve, 100);
    ASSERT_EQ(Food()->UpdateIdleFoodWarning(), 0) << ReadLog();
    EXPECT_EQ(Asked(), c.iAsked) << c.fPercentage << " " << c.fReserve;
    // Those asked show it.
    for (HeldBrain* pBrain : m_vBrains) {
      auto* pVillager = static_cast<MGCharacter*>(pBrain->GetOwner());
      if (bFirst) {
        EXPECT_EQ(pVillager->GetEmoticon().GetCurrentEmoticon().m_sImageFileName.empty(), !pBrain->IsAutoGather())
            << pVillager->GetName();
      }
    }
    bFirst = false;
  }
}

TEST_F(IdleFoodWarningTest, AVillagerHeldBackIsSkippedAndNotTriedAgainThatFrame) {
  AddIdleVillagers(3);
  MGTuning::Get()->m_fGatheringPercentage = 0.5f;  // one of three
  m_vBrains[0]->HoldBack(10.f);
  m_vBrains[1]->HoldBack(10.f);
  ASSERT_EQ(Food()->UpdateIdleFoodWarning(), 0);
  EXPECT_EQ(Asked(), 1);
  EXPECT_TRUE(m_vBrains[2]->IsAutoGather());
  // All held back: nobody, and the frame goes on.
  m_vBrains[2]->SetAutoGather(false);
  m_vBrains[2]->HoldBack(0.001f);
  ASSERT_EQ(Food()->UpdateIdleFoodWarning(), 0);
  EXPECT_EQ(Asked(), 0);
}

// Waits for the villager brain's real IsGathering (slice brain).
TEST_F(IdleFoodWarningTest, ThoseAlreadyGatheringCount) {
  AddIdleVillagers(10);
  MGTuning::Get()->m_fGatheringPercentage = 0.4f;
  m_vBrains[3]->SetAutoGather(true);
  m_vBrains[7]->SetAutoGather(true);
  ASSERT_EQ(Food()->UpdateIdleFoodWarning(), 0);
  EXPECT_EQ(Asked(), 4);
  // Enough gather now: the next frame asks nobody more.
  ASSERT_EQ(Food()->UpdateIdleFoodWarning(), 0);
  EXPECT_EQ(Asked(), 4);
}

TEST_F(FoodStocksTest, AMissingStockIsReportedOncePerGameAndHoldsNothing) {
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(m_pMill->GetID()), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Food()->GetFoodReserveValue(), m_pReservoir->GetCurrentStock());
    EXPECT_EQ(Food()->GetMillStock(), nullptr);
  }
  const str sLog = ReadLog();
  const str sReport = "\"LD_mill_stock\" does not exist";
  EXPECT_NE(sLog.find(sReport), str::npos) << sLog;
  EXPECT_EQ(sLog.find(sReport), sLog.rfind(sReport)) << sLog;
  // Only a warning: the game goes on and may still be saved.
  EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
  // One that comes later is found.
  AddStock("LD_mill_stock", 7.f, 50);
  EXPECT_FLOAT_EQ(Food()->GetFoodReserveValue(), m_pReservoir->GetCurrentStock() + 7.f);
}
