// The places villagers work at and the food stocks, built as the level scripts build them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGTuning.h"
#include "sdk/core/TRandom.h"
#include "tests/game/script/SourceFixture.h"

namespace {

const char* const kThreeImages =
    "Image{ file = BUSH_FULL, minimum_percent = 67 }, Image{ file = BUSH_HALF, minimum_percent = 34 }, "
    "Image{ file = BUSH_EMPTY, minimum_percent = 0 }";

// One source of each kind the constructors build: unlimited, running out, regrowing, and a food stock.
const char* const kEachKind = R"(
    InteractiveZone{ name = "LD_stage", Image{ file = BUSH_FULL } }
    InteractiveZone{ name = "LD_patch", unlimited = false, stock_max_value = 12.7, Image{ file = BUSH_FULL } }
    InteractiveZone{ name = "LD_hive", unlimited = false, regeneration_time = 30, stock_max_value = 30,
                     Image{ file = BUSH_FULL } }
    DepositZone{ name = "LD_reservoir", current_stock = 20, stock_max_value = 60, Image{ file = BUSH_FULL } }
)";

// A bush of 40 berries at (0, 0) with three pictures.
str Bush(const str& sKeys) {
  return "InteractiveZone{ name = 'LD_berry_bush', unlimited = false, stock_max_value = 40, type = 1, " + sKeys +
         (sKeys.empty() ? "" : ", ") + kThreeImages + " }";
}

} // namespace

TEST_F(SourceTest, TheConstructorsBuildTheKindTheTableAsksFor) {
  RunLevel(str(kEachKind) + "DepositZone{ Image{ file = BUSH_FULL } }");
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  EXPECT_NE(FindSource<MGIllimitedSource>("LD_stage"), nullptr);
  auto* pPatch = FindSource<MGDepletableSource>("LD_patch");
  ASSERT_NE(pPatch, nullptr);
  EXPECT_EQ(dynamic_cast<MGRegenerableSource*>(pPatch), nullptr);
  // A new source starts full: the whole part is the maximum, the number itself the stock.
  EXPECT_EQ(pPatch->GetStockMaxValue(), 12);
  EXPECT_FLOAT_EQ(pPatch->GetCurrentStock(), 12.7f);
  auto* pHive = FindSource<MGRegenerableSource>("LD_hive");
  ASSERT_NE(pHive, nullptr);
  EXPECT_EQ(pHive->GetRegenerationTime(), 30.f);
  auto* pReservoir = FindSource<MGFoodStock>("LD_reservoir");
  ASSERT_NE(pReservoir, nullptr);
  EXPECT_EQ(pReservoir->GetCurrentStock(), 20.f);
  EXPECT_EQ(pReservoir->GetStockMaxValue(), 60);
  // A food stock without a name takes the next free one of the sources.
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_SOURCE), 5u);
  EXPECT_EQ(GetPendingObjects().size(), 0u);
}

TEST_F(SourceTest, BadPositionTablesBuildNothing) {
  struct Case {
    const char* sLua;
    int iError;
  };
  const Case cases[] = {
      // A work place's drop position off the walkable area.
      {"InteractiveZone{ name = 'A', use_drop_position = true, drop_position = { { 0, 0 }, { 900, 0 } } }", 6},
      {"InteractiveZone{ name = 'A', use_drop_position = true }", 4},
      {"InteractiveZone{ name = 'A', use_drop_position = true, drop_position = { 5 } }", 6},
      {"InteractiveZone{ name = 'A', action_position = { { 1, 2 }, 'here' } }", 6},
      {"DepositZone{ name = 'A', action_position = { 3 } }", 6},
      {"InteractiveZone{ name = 'A', action_position = { { 0/0, 2 } } }", 6},
  };
  for (const Case& c : cases) {
    const int iBefore = ErrorCount(c.iError);
    const int iFlags = m_Host.m_iWindowErrors;
    RunLevel(str(c.sLua));
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << c.sLua;
    EXPECT_EQ(m_Host.m_iWindowErrors, iFlags + 1) << c.sLua;
    EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_SOURCE), 0u) << c.sLua;
  }
  // The same position is fine for a food stock, and a work place that uses no drop positions never reads them.
  RunLevel(R"(
    DepositZone{ name = "LD_mill_stock", use_drop_position = true, drop_position = { { 900, 0 } } }
    InteractiveZone{ name = "LD_lookout", drop_position = { { 900, 0 }, "junk" }, action_position = { { 10, 20 } } }
  )");
  ASSERT_NE(FindSource("LD_mill_stock"), nullptr);
  EXPECT_EQ(FindSource("LD_mill_stock")->GetDropPositions().size(), 1u);
  ASSERT_NE(FindSource("LD_lookout"), nullptr);
  EXPECT_TRUE(FindSource("LD_lookout")->GetDropPositions().empty());
  EXPECT_EQ(FindSource("LD_lookout")->GetActionPositions().size(), 1u);
}

TEST_F(SourceTest, ThePictureFollowsTheStockAndAnEmptySourceWithoutAPictureOfKeyZeroFails) {
  RunLevel(Bush(""));
  auto* pBush = FindSource<MGDepletableSource>("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  struct Case {
    float fStock;
    float fKey;
  };
  const Case cases[] = {{40.f, 67.f}, {26.9f, 67.f}, {26.7f, 34.f}, {13.6f, 34.f}, {13.5f, 0.f}, {0.f, 0.f}};
  for (const Case& c : cases) {
    pBush->SetCurrentStock(c.fStock);
    ASSERT_EQ(pBush->Update(16.f), 0);
    EXPECT_EQ(pBush->GetCurrentKey(), c.fKey) << c.fStock;
    EXPECT_TRUE(pBush->GetImage()->GetSprite()->IsVisible());
  }
  // Without a positive maximum the stock percent is 0, never a division by zero.
  pBush->SetStockMaxValue(0);
  pBush->SetCurrentStock(5.f);
  EXPECT_EQ(pBush->GetStockPercent(), 0.f);

  RunLevel("InteractiveZone{ name = 'LD_leaf_piles', unlimited = false, stock_max_value = 10, "
           "Image{ file = BUSH_FULL, minimum_percent = 50 } }");
  auto* pLeaves = FindSource<MGDepletableSource>("LD_leaf_piles");
  ASSERT_NE(pLeaves, nullptr);
  pLeaves->SetCurrentStock(0.f);
  EXPECT_EQ(pLeaves->Update(16.f), 1);
  EXPECT_EQ(ErrorCount(20), 1);
}

TEST_F(SourceTest, AWorkStepTakesWhatTheFactorsGiveAndNeverMoreThanTheStock) {
  MGGame* pGame = MGGame::GetInstance();
  pGame->GetTuning().m_fGatherFactor = 2.f;
  pGame->GetTuning().m_fGatherFactorEvent = 1.5f;
  pGame->GetTuning().m_fGatherFactorCollec = 1.f;
  pGame->GetTuning().m_fWorkFactor = 0.5f;
  ASSERT_TRUE(Script()->DoLuaString("G_boost_quest_duo = 1.25"));
  RunLevel(Bush("") + "\nInteractiveZone{ name = 'LD_old_well', unlimited = false, stock_max_value = 40, " +
           kThreeImages + " }\nInteractiveZone{ name = 'LD_stage', type = 1, " + kThreeImages + " }");
  struct Case {
    const char* sSource;
    bool bBoosted;
    float fDt;
    float fRate;
    float fTaken;
  };
  const Case cases[] = {
      {"LD_berry_bush", false, 1000.f, 2.f, 6.f},    // 1 s x 2 x (2 x 1.5 x 1)
      {"LD_berry_bush", true, 1000.f, 2.f, 8.5f},    // the duo bonus is added to the factor
      {"LD_old_well", false, 2000.f, 1.f, 1.f},      // a work place takes the work factor
      {"LD_old_well", true, 2000.f, 1.f, 3.5f},
      {"LD_stage", false, 1000.f, 2.f, 6.f},         // never empty: it gives the amount
      {"LD_berry_bush", false, -1000.f, 2.f, 0.f},   // a step back in time takes nothing
      {"LD_berry_bush", false, std::numeric_limits<float>::quiet_NaN(), 2.f, 0.f},
  };
  for (const Case& c : cases) {
    MGSource* pSource = FindSource(c.sSource);
    ASSERT_NE(pSource, nullptr);
    pSource->SetCurrentStock(40.f);
    pSource->SetBoosted(c.bBoosted);
    EXPECT_FLOAT_EQ(pSource->DiminishStock(c.fDt, c.fRate), c.fTaken) << c.sSource << " " << c.fDt;
    if (auto* pDepletable = dynamic_cast<MGDepletableSource*>(pSource)) {
      EXPECT_FLOAT_EQ(pDepletable->GetCurrentStock(), 40.f - c.fTaken) << c.sSource;
    }
  }
  // Asked for more than it holds, a source gives exactly what is left and is then empty and unavailable.
  auto* pBush = FindSource<MGDepletableSource>("LD_berry_bush");
  pBush->SetBoosted(false);
  pBush->SetCurrentStock(2.5f);
  EXPECT_EQ(pBush->DiminishStock(10000.f, 1.f), 2.5f);
  EXPECT_EQ(pBush->GetCurrentStock(), 0.f);
  EXPECT_TRUE(pBush->IsEmpty());
  EXPECT_FALSE(pBush->IsAvailable());
  MGSource* pStage = FindSource("LD_stage");
  EXPECT_FALSE(pStage->IsEmpty());
  EXPECT_TRUE(pStage->IsAvailable());
  EXPECT_EQ(pStage->GetStockPercent(), 100.f);
}

TEST_F(SourceTest, AFoodStockFillsToItsMaximumAndEmptiesToZero) {
  RunLevel(std::string("DepositZone{ name = 'LD_reservoir', stock_max_value = 100, ") + kThreeImages + " }");
  auto* pReservoir = FindSource<MGFoodStock>("LD_reservoir");
  ASSERT_NE(pReservoir, nullptr);
  struct Case {
    float fStock;
    float fAmount;
    float fAfter;
  };
  const Case cases[] = {{95.f, 10.f, 100.f}, {95.f, -200.f, 0.f}, {95.f, 0.f, 95.f}, {20.f, 30.5f, 50.5f},
                        {20.f, std::numeric_limits<float>::infinity(), 20.f},
                        {20.f, std::numeric_limits<float>::quiet_NaN(), 20.f}};
  for (const Case& c : cases) {
    pReservoir->SetCurrentStock(c.fStock);
    pReservoir->AddFood(c.fAmount);
    EXPECT_EQ(pReservoir->GetCurrentStock(), c.fAfter) << c.fStock << " + " << c.fAmount;
  }
  // A stock takes food while it is not full.
  pReservoir->AddFood(100.f);
  EXPECT_FALSE(pReservoir->IsAvailable());
  pReservoir->AddFood(-0.5f);
  EXPECT_TRUE(pReservoir->IsAvailable());
  // Nothing sets a negative or non-finite stock.
  pReservoir->SetCurrentStock(-3.f);
  EXPECT_EQ(pReservoir->GetCurrentStock(), 0.f);
  pReservoir->SetCurrentStock(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(pReservoir->GetCurrentStock(), 0.f);
}

TEST_F(SourceTest, TheFilledPercentIsTheStockOfASourceThatEmpties) {
  RunLevel(kEachKind);
  ASSERT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  FindSource<MGDepletableSource>("LD_patch")->SetCurrentStock(3.f);
  FindSource<MGDepletableSource>("LD_hive")->SetCurrentStock(0.f);
  struct Case {
    const char* sName;
    float fPercent;
  };
  const Case cases[] = {{"LD_patch", 25.f}, {"LD_hive", 0.f}, {"LD_reservoir", 100.f / 3.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MGGame::GetFilledPercent(c.sName), c.fPercent) << c.sName;
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();
  // A source that never empties has no stock to measure, and a name that is no source has nothing at all: both
  // are reported and answer 1.
  EXPECT_EQ(MGGame::GetFilledPercent("LD_stage"), 1.f);
  EXPECT_EQ(ErrorCount(17), 1);
  EXPECT_NE(ReadLog().find("pDepletableSource != NULL"), str::npos) << ReadLog();
  EXPECT_EQ(MGGame::GetFilledPercent("LD_nowhere"), 1.f);
  EXPECT_NE(ReadLog().find("pSource != NULL"), str::npos) << ReadLog();
}

TEST_F(SourceTest, ARegrowingSourceRefillsInItsTimeWithTheGameFactorForGatheringOnly) {
  MGGame::GetInstance()->GetTuning().m_fSourceRegenerationFactor = 2.f;
  RunLevel(Bush("regeneration_time = 120") +
           "\nInteractiveZone{ name = 'LD_nature_training', unlimited = false, stock_max_value = 40, "
           "regeneration_time = 120, " + kThreeImages + " }" +
           "\nInteractiveZone{ name = 'LD_moon_garden', unlimited = false, stock_max_value = 40, "
           "regeneration_time = 0, " + kThreeImages + " }");
  auto* pBush = FindSource<MGRegenerableSource>("LD_berry_bush");
  auto* pTraining = FindSource<MGRegenerableSource>("LD_nature_training");
  auto* pGarden = FindSource<MGRegenerableSource>("LD_moon_garden");
  ASSERT_TRUE(pBush && pTraining && pGarden);
  for (MGRegenerableSource* pSource : {pBush, pTraining, pGarden}) pSource->SetCurrentStock(0.f);
  // 30 s: a quarter of 120 s at factor 1, half at factor 2 (the bush gathers).
  ASSERT_EQ(pBush->Update(30000.f), 0);
  ASSERT_EQ(pTraining->Simulate(30000.f), 0);
  EXPECT_FLOAT_EQ(pBush->GetCurrentStock(), 20.f);
  EXPECT_FLOAT_EQ(pTraining->GetCurrentStock(), 10.f);
  // Never past the maximum; a time of 0 grows back at once instead of dividing by zero.
  ASSERT_EQ(pBush->Simulate(1e7f), 0);
  EXPECT_EQ(pBush->GetCurrentStock(), 40.f);
  ASSERT_EQ(pGarden->Update(16.f), 0);
  EXPECT_EQ(pGarden->GetCurrentStock(), 40.f);
  // A maximum lowered by a script brings the stock down at the next growth.
  pBush->SetStockMaxValue(10);
  EXPECT_EQ(pBush->GetCurrentStock(), 40.f);
  ASSERT_EQ(pBush->Update(16.f), 0);
  EXPECT_EQ(pBush->GetCurrentStock(), 10.f);
}

TEST_F(SourceTest, PositionsAreHandedOutFreeFirstAndCountedBackNeverBelowZero) {
  RunLevel(Bush("use_drop_position = true, drop_position = { { 10, 10 }, { 20, 10 } }, "
                "action_position = { { -50, 0 }, { 50, 0 } }"));
  MGSource* pBush = FindSource("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  // The drop positions are action positions too.
  ASSERT_EQ(pBush->GetActionPositions().size(), 4u);
  TVec2 vOut;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pBush->GetActionPosition(vOut));
  for (const SourcePosition& position : pBush->GetActionPositions()) EXPECT_EQ(position.m_iUseCount, 1);
  // All in use: one of them is taken a second time.
  EXPECT_TRUE(pBush->GetActionPosition(vOut));
  int iTwice = 0;
  for (const SourcePosition& position : pBush->GetActionPositions()) iTwice += position.m_iUseCount == 2;
  EXPECT_EQ(iTwice, 1);

  // A villager standing on an action position frees it when it leaves; one that is not a user changes nothing.
  MGGnome* pGnome = MakeVillager("{}");
  ASSERT_NE(pGnome, nullptr);
  pGnome->SetPosition(TVec2(-50.f, 0.f), false);
  const int iBefore = pBush->GetActionPositions().front().m_iUseCount;
  pBush->RemoveUser(pGnome);
  EXPECT_EQ(pBush->GetActionPositions().front().m_iUseCount, iBefore);
  pBush->AddUser(pGnome);
  pBush->AddUser(pGnome);
  EXPECT_EQ(pBush->GetUsers().size(), 1u);
  pBush->RemoveUser(pGnome);
  EXPECT_EQ(pBush->GetActionPositions().front().m_iUseCount, iBefore - 1);
  EXPECT_FALSE(pBush->IsUser(pGnome));

  EXPECT_TRUE(pBush->UseDropPosition(TVec2(11.f, 12.f)));
  EXPECT_FALSE(pBush->UseDropPosition(TVec2(14.f, 14.f)));
  for (int i = 0; i < 3; ++i) pBush->ReleaseDropPosition(TVec2(10.f, 10.f));
  EXPECT_EQ(pBush->GetDropPositions().front().m_iUseCount, 0);
  EXPECT_TRUE(pBush->IsInteractionPosition(TVec2(52.f, 2.f)));
  EXPECT_FALSE(pBush->IsInteractionPosition(TVec2(54.f, 0.f)));

  // No positions: false, and the position given is left as it was; the random drop is the source's own place.
  RunLevel("InteractiveZone{ name = 'LD_lookout', positionX = 100, positionY = 50, " + str(kThreeImages) + " }");
  MGSource* pLookout = FindSource("LD_lookout");
  vOut = TVec2(7.f, 7.f);
  EXPECT_FALSE(pLookout->GetActionPosition(vOut));
  EXPECT_FALSE(pLookout->GetDropPosition(vOut, nullptr));
  EXPECT_EQ(vOut, TVec2(7.f, 7.f));
  EXPECT_EQ(pLookout->GetRandomDropPosition(), TVec2(100.f, 50.f));
}

// A drop position that is also an action position is one place on the ground: a villager standing on it, whether let
// go there (its drop use) or sent there to work (its action use), keeps the next villager off it while another place
// is free, whichever way that one comes; once every place is taken, it may be given again. Each seed draws
// differently.
TEST_F(SourceTest, APlaceTakenAsADropOrAsAnActionPositionIsTakenForBoth) {
  RunLevel(Bush("use_drop_position = true, drop_position = { { 10, 10 }, { 20, 10 } }, "
                "action_position = { { -50, 0 } }"));
  MGSource* pBush = FindSource("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  ASSERT_EQ(pBush->GetActionPositions().size(), 3u);
  if (!g_pRandom) InitRandomGenerator();
  const TVec2 vTaken(10.f, 10.f);
  struct Case {
    const char* sTakenAs;
    bool bTakenAsDrop;
    bool bNextAsDrop;
    int iFreeOthers;  // the other places the next villager may be given
  };
  const Case kCases[] = {
      {"drop, next let go", true, true, 1},
      {"drop, next sent to work", true, false, 2},
      {"action, next let go", false, true, 1},
      {"action, next sent to work", false, false, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sTakenAs);
    for (unsigned uSeed = 1; uSeed <= 8; ++uSeed) {
      SCOPED_TRACE(uSeed);
      pBush->ResetDropPositions();
      for (const SourcePosition& position : pBush->GetActionPositions())
        pBush->SetActionPositionUseCount(0, position.m_vPosition);
      if (c.bTakenAsDrop) ASSERT_TRUE(pBush->UseDropPosition(vTaken));
      else pBush->SetActionPositionUseCount(1, vTaken);
      g_pRandom->Seed(uSeed);
      // As many villagers as there are other places: none is given the taken one.
      for (int i = 0; i < c.iFreeOthers; ++i) {
        TVec2 vOut(-1.f, -1.f);
        if (c.bNextAsDrop) pBush->GetDropPosition(vOut, nullptr);
        else pBush->GetActionPosition(vOut);
        EXPECT_NE(vOut, vTaken) << "villager " << i;
      }
    }
  }
  // Every place taken: the next one is given one of them all the same.
  TVec2 vOut(-1.f, -1.f);
  pBush->GetDropPosition(vOut, nullptr);
  EXPECT_TRUE(vOut == TVec2(10.f, 10.f) || vOut == TVec2(20.f, 10.f));
}

TEST_F(SourceTest, ASavedSourceComesBackThroughItsRecordToTheSameLines) {
  RunLevel(Bush("use_drop_position = true, drop_position = { { 0.0000004, 10.25 } }, action_position = { { -50, 0 } }") +
           "\nDepositZone{ name = 'LD_reservoir', current_stock = 20, stock_max_value = 60, " + kThreeImages + " }");
  auto* pBush = FindSource<MGDepletableSource>("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  pBush->SetBoosted(true);
  pBush->SetFirstClickable(true);
  pBush->SetCurrentStock(12.5f);
  pBush->SetActionPositionUseCount(2, TVec2(-50.f, 0.f));
  TVec2 vDrop;
  pBush->GetDropPosition(vDrop, nullptr);
  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pBush, &result);
  ASSERT_EQ(result, 0);
  EXPECT_NE(sSaved.find("boosted = true,\nactived = true,\nfirst_clickable = true,\n"
                        "used_action_position = { { -50.000000, 0.000000, 2 },  },\n"),
            str::npos)
      << sSaved;
  EXPECT_NE(sSaved.find("used_drop_position = { { 0.000000, 10.250000, 1 },  },\nstock_max_value = 40,\n"
                        "current_stock = 12.500000,\n"),
            str::npos)
      << sSaved;

  // The level builds the bush again, and the save's record gives it back its state (the positions are matched
  // with what "%f" kept of them).
  HX2DObjectManager::UnRegisterObject(pBush->GetID());
  RunLevel(Bush("use_drop_position = true, drop_position = { { 0.0000004, 10.25 } }, action_position = { { -50, 0 } }"));
  ASSERT_TRUE(Script()->DoLuaString("Source{" + sSaved + "}"));
  pBush = FindSource<MGDepletableSource>("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  EXPECT_EQ(SaveToText(*pBush, &result), sSaved);
  EXPECT_EQ(m_Host.m_iWindowErrors, 0) << ReadLog();

  // A stock has no "Stock" block of its own: the save writes it as a source.
  auto* pReservoir = FindSource<MGFoodStock>("LD_reservoir");
  const str sStock = SaveToText(*pReservoir, &result);
  pReservoir->SetCurrentStock(0.f);
  ASSERT_TRUE(Script()->DoLuaString("Source{" + sStock + "}"));
  EXPECT_EQ(pReservoir->GetCurrentStock(), 20.f);
  ASSERT_TRUE(Script()->DoLuaString("Stock{ name = 'LD_reservoir', current_stock = 33 }"));
  EXPECT_EQ(pReservoir->GetCurrentStock(), 33.f);

  // A record naming no source, or a stock that is no food stock, is an error that stops the game window.
  ASSERT_TRUE(Script()->DoLuaString("Source{ name = 'LD_nowhere' } Stock{ name = 'LD_berry_bush' }"));
  EXPECT_EQ(ErrorCount(12), 2);
  EXPECT_EQ(m_Host.m_iWindowErrors, 2);
  // Saved inactive, a source loses its drop positions.
  ASSERT_TRUE(Script()->DoLuaString("Source{ name = 'LD_berry_bush', actived = false }"));
  EXPECT_FALSE(pBush->IsActivated());
  EXPECT_TRUE(pBush->GetDropPositions().empty());
}

TEST_F(SourceTest, ScriptsRefillResizeAndWorkSources) {
  RunLevel(Bush("") + "\nInteractiveZone{ name = 'LD_stage', " + kThreeImages + " }");
  auto* pBush = FindSource<MGDepletableSource>("LD_berry_bush");
  pBush->SetCurrentStock(3.f);
  EXPECT_EQ(EvalNumber("ResetSource('LD_berry_bush')"), 0.0);
  EXPECT_EQ(pBush->GetCurrentStock(), 40.f);
  EXPECT_EQ(EvalNumber("SetStockMaxValue('LD_berry_bush', 20)"), 0.0);
  EXPECT_EQ(pBush->GetStockMaxValue(), 20);
  EXPECT_EQ(pBush->GetCurrentStock(), 40.f);
  // An unlimited source has no stock to reset.
  EXPECT_EQ(EvalNumber("ResetSource('LD_stage')"), 1.0);
  EXPECT_EQ(EvalNumber("SetStockMaxValue('LD_nowhere', 5)"), 1.0);
  EXPECT_EQ(ErrorCount(12), 2);

  EXPECT_EQ(EvalNumber("IsFirstClickable('LD_berry_bush') and 1 or 0"), 0.0);
  ASSERT_TRUE(Script()->DoLuaString("SetFirstClickable('LD_berry_bush', true)"));
  EXPECT_TRUE(pBush->IsFirstClickable());
  EXPECT_EQ(m_Host.m_iWindowErrors, 0);

  // A villager doing nothing has no competence to work with.
  MGGnome* pGnome = MakeVillager("{}");
  ASSERT_NE(pGnome, nullptr);
  EXPECT_EQ(EvalNumber("StockDiminution('Burdock', 'LD_berry_bush', 1, 1000)"), 1.0);
  EXPECT_EQ(ErrorCount(12), 3);
  EXPECT_EQ(pBush->GetCurrentStock(), 40.f);
}

TEST_F(SourceTest, NamedTimersRestartPauseStopAndGo) {
  ASSERT_TRUE(Script()->DoLuaString("gRang = 0; function OnRing() gRang = gRang + 1; return true end "
                                    "function OnRingAndGo() gRang = gRang + 10; DeleteTimer('T_bell'); return true end"));
  EXPECT_EQ(EvalNumber("CreateTimer('T_bell', 2, 'OnRing')"), 0.0);
  auto* pTimer = dynamic_cast<HX2DTimer*>(HX2DObjectManager::GetObject(Class::HX2D_TIMER, "T_bell"));
  ASSERT_NE(pTimer, nullptr);
  const ObjectID id = pTimer->GetID();
  ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(1500.f), 0);
  EXPECT_EQ(EvalNumber("PauseTimer('T_bell')"), 0.0);
  ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(5000.f), 0);
  EXPECT_FLOAT_EQ(pTimer->GetTimeLeft(), 0.5f);
  EXPECT_EQ(EvalNumber("StartTimer('T_bell')"), 0.0);
  ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(600.f), 0);
  EXPECT_EQ(EvalNumber("gRang"), 1.0);
  // Started again under the same name: the same timer, a new length and callback.
  EXPECT_EQ(EvalNumber("CreateTimer('T_bell', 3, 'OnRingAndGo')"), 0.0);
  EXPECT_EQ(HX2DObjectManager::GetObject(Class::HX2D_TIMER, "T_bell"), pTimer);
  EXPECT_EQ(pTimer->GetID(), id);
  EXPECT_EQ(EvalNumber("StopTimer('T_bell')"), 0.0);
  EXPECT_TRUE(pTimer->IsPaused());
  EXPECT_EQ(pTimer->GetTimeLeft(), 3.f);
  EXPECT_EQ(EvalNumber("StartTimer('T_bell')"), 0.0);
  // Its own callback deletes it: it rings once and is gone.
  ASSERT_EQ(HX2DObjectManager::GetInstance()->Update(3000.f), 0);
  EXPECT_EQ(EvalNumber("gRang"), 11.0);
  EXPECT_EQ(HX2DObjectManager::GetNameMap(Class::HX2D_TIMER).count("T_bell"), 0u);
  EXPECT_EQ(EvalNumber("StartTimer('T_bell')"), 1.0);
  // A length that would never end is refused.
  EXPECT_EQ(EvalNumber("CreateTimer('T_never', -2, 'OnRing')"), 1.0);
  EXPECT_EQ(HX2DObjectManager::GetNameMap(Class::HX2D_TIMER).count("T_never"), 0u);
}

// With no quest element aimed at a source, a villager dropped on it is left alone: no job, no emoticon, no
// refusal; hovering it gives the pointer back its default shape.
TEST_F(SourceTest, AVillagerDroppedWhereNothingAimsIsLeftAlone) {
  RunLevel(Bush("use_drop_position = true, drop_position = { { 10, 10 } }"));
  MGSource* pBush = FindSource("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  MGGnome* pGnome = MakeVillager("{}");
  ASSERT_NE(pGnome, nullptr);
  for (bool bActivated : {true, false}) {
    pBush->SetActivated(bActivated);
    ASSERT_EQ(pBush->OnDropInteraction(pGnome), 0);
    EXPECT_TRUE(pGnome->GetBrain()->GetIntentions().empty()) << bActivated;
    EXPECT_EQ(pGnome->GetEmoticon().GetCurrentEmoticon(), EmoticonInfo()) << bActivated;
  }
  // Something that is no villager is never taken in.
  EXPECT_EQ(pBush->OnDropInteraction(pBush), 0);
  EXPECT_EQ(ErrorCount(12) + ErrorCount(17), 0) << ReadLog();
}

// Hovering a source's picture with no quest element aimed at it gives the pointer back its default shape.
TEST_F(SourceTest, HoveringASourceWhereNothingAimsShowsTheDefaultPointer) {
  RunLevel(Bush(""));
  MGSource* pBush = FindSource("LD_berry_bush");
  ASSERT_NE(pBush, nullptr);
  MGAnimatedCursor* pCursor = MGAnimatedCursor::CreateInstance();
  for (const char* sName : {"default", "hand"}) {
    auto* pAnimation = new MGCursorAnimation();
    pAnimation->m_sName = sName;
    pAnimation->m_vFrames.push_back(Script()->GetGlobalString("BUSH_EMPTY"));
    ASSERT_EQ(pCursor->AddAnimation(sName, pAnimation), 0);
  }
  ASSERT_EQ(pCursor->SetAnimation("hand"), 0);
  EXPECT_FALSE(pBush->OnMouseOver(TPoint(900, 900)));
  EXPECT_EQ(pCursor->GetAnimationName(), "hand");
  EXPECT_TRUE(pBush->OnMouseOver(TPoint(0, 0)));
  EXPECT_EQ(pCursor->GetAnimationName(), "default");
  MGAnimatedCursor::DestroyInstance();
}
