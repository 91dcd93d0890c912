// The game's balance (game/core/MGTuning.h): one table of values that a record reads, the save writes back and the
// scripts set; made here without a game, as a test of the world makes it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "game/core/MGTuning.h"
#include "game/core/MGTuningField.h"
#include "sdk/script/TLuaTable.h"
#include "support/EngineFixture.h"

namespace {

class TuningTest : public EngineTest {
 protected:
  // The table a Lua expression gives, owned by the caller.
  std::unique_ptr<TLuaTable> LuaTable(const str& sExpression) {
    Script()->DoLuaString("gTestTable = " + sExpression);
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gTestTable"));
  }

  static const MGTuningField& Field(const char* sKey) {
    const MGTuningField* pField = MGTuning::FindField(sKey);
    EXPECT_NE(pField, nullptr) << sKey;
    return *pField;
  }

  // The level's globals and a record with every value of the table, each number its own (dBase, dBase + 0.125...
  // for the record's factors, in table order), the names and switches given too.
  str EveryValue(double dBase) {
    size_t uCount = 0;
    const MGTuningField* pFields = MGTuning::GetFields(uCount);
    MGTuningData probe;
    str sRecord = "{ ";
    int iFactor = 0;
    for (size_t u = 0; u < uCount; ++u) {
      const MGTuningField& entry = pFields[u];
      const char* sKey = entry.field.GetKey();
      if (entry.eSource == MGTuningSource::LEVEL) {
        Script()->SetGlobalNumber(sKey, dBase + static_cast<double>(u));
      } else if (entry.eSource == MGTuningSource::RECORD) {
        if (entry.field.Member<float>(probe)) sRecord += lw::Format("%s = %.17g, ", sKey, dBase + 0.125 * iFactor++);
        if (entry.field.Member<bool>(probe)) sRecord += lw::Format("%s = %s, ", sKey, u % 2 ? "true" : "false");
        if (entry.field.Member<str>(probe)) sRecord += lw::Format("%s = 'name %g', ", sKey, dBase);
      }
    }
    m_iRecordFactors = iFactor;
    return sRecord + "}";
  }

  MGTuning m_Tuning;
  int m_iRecordFactors = 0;
};

} // namespace

TEST_F(TuningTest, TheTableReadsWhatItsSaveLinesWrite) {
  size_t uCount = 0;
  const MGTuningField* pFields = MGTuning::GetFields(uCount);
  const char* sFirst = pFields[0].field.GetKey();
  const char* sLast = pFields[uCount - 1].field.GetKey();

  std::unique_ptr<TLuaTable> pRecord = LuaTable(EveryValue(3.0));
  // The record's factors, the faerie reserve apart (the game reads it between them).
  ASSERT_EQ(m_iRecordFactors, 31);
  ASSERT_EQ(m_Tuning.Load(pRecord.get(), sFirst, sLast), 0) << ReadLog();
  EXPECT_FLOAT_EQ(m_Tuning.m_fGatherFactor, 3.f);
  EXPECT_EQ(m_Tuning.m_sGatheringQuestElementName, "name 3");
  str sSaved;
  ASSERT_EQ(m_Tuning.GetSaveLines(sFirst, sLast, sSaved), 0);
  EXPECT_EQ(sSaved.rfind("gather_factor = 3.000000,\ngather_factor_event = 3.125000,\n", 0), 0u) << sSaved;
  EXPECT_NE(sSaved.find("\nrecolt_quest = \"name 3\",\n"), str::npos) << sSaved;
  // The level's values are the level's: never saved; nor the scripts' own switches.
  EXPECT_EQ(sSaved.find("G_"), str::npos) << sSaved;
  EXPECT_EQ(sSaved.find("spirit_immunization"), str::npos) << sSaved;

  // Other values, then the saved lines read back: the same lines again.
  std::unique_ptr<TLuaTable> pOther = LuaTable(EveryValue(7.0));
  ASSERT_EQ(m_Tuning.Load(pOther.get(), sFirst, sLast), 0);
  std::unique_ptr<TLuaTable> pSaved = LuaTable("{\n" + sSaved + "}");
  ASSERT_EQ(m_Tuning.Load(pSaved.get(), sFirst, sLast), 0);
  str sAgain;
  ASSERT_EQ(m_Tuning.GetSaveLines(sFirst, sLast, sAgain), 0);
  EXPECT_EQ(sAgain, sSaved);

  // A part of the table, by its first and last keys.
  str sPart;
  ASSERT_EQ(m_Tuning.GetSaveLines("time_to_time_decrease_factor", "banquet_cost_per_character", sPart), 0);
  EXPECT_EQ(sPart, "time_to_time_decrease_factor = 5.250000,\nbanquet_cost_per_character = 5.375000,\n");
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(TuningTest, ARefusedValueStopsTheLoadAndKeepsWhatItWas) {
  struct Case {
    const char* sChange;
    const char* sCheck;
    bool (*pfnKept)(const MGTuning& tuning);  // the refused value is still the one set before the load
  } cases[] = {
      {"t.work_factor = nil", "the record has no usable value for work_factor",
       [](const MGTuning& t) { return t.m_fWorkFactor == 42.f; }},
      {"t.work_factor = -1", "the record has no usable value for work_factor",
       [](const MGTuning& t) { return t.m_fWorkFactor == 42.f; }},
      {"t.work_factor = 0/0", "the record has no usable value for work_factor",
       [](const MGTuning& t) { return t.m_fWorkFactor == 42.f; }},
      {"t.moral_decrease = -1", "the record has no usable value for moral_decrease",
       [](const MGTuning& t) { return t.m_fMoralDecrease == 42.f; }},
      {"t.recolt_quest = ''", "the record has no usable value for recolt_quest",
       [](const MGTuning& t) { return t.m_sGatheringQuestElementName == "kept"; }},
      {"G_start_food_quantity = 0.5",  // truncated to 0
       "the level's scripts have no usable global G_start_food_quantity",
       [](const MGTuning& t) { return t.m_iFoodGatheringStart == 42; }},
      {"G_time_to_max_percent_event = 1/0", "the level's scripts have no usable global G_time_to_max_percent_event",
       [](const MGTuning& t) { return t.m_dTimeToMaxPercentEvent == 42.0; }},
  };
  for (const Case& c : cases) {
    Script()->DoLuaString("gRecord = " + EveryValue(3.0) + "; local t = gRecord; " + c.sChange);
    std::unique_ptr<TLuaTable> pRecord(Script()->GetGlobalTable("gRecord"));
    m_Tuning.m_fWorkFactor = 42.f;
    m_Tuning.m_fMoralDecrease = 42.f;
    m_Tuning.m_sGatheringQuestElementName = "kept";
    m_Tuning.m_iFoodGatheringStart = 42;
    m_Tuning.m_dTimeToMaxPercentEvent = 42.0;
    m_Tuning.m_fGatherFactor = 0.f;
    m_Tuning.m_fPassiveMoralCollec = 42.f;
    const size_t uLogBefore = ReadLog().size();
    EXPECT_EQ(m_Tuning.Load(pRecord.get(), "gather_factor", "faerie_gained_action_collec"), 1) << c.sChange;
    const str sLog = ReadLog().substr(uLogBefore);
    EXPECT_NE(sLog.find("ERROR ( ID : 19 )"), str::npos) << c.sChange << "\n" << sLog;
    EXPECT_NE(sLog.find(str("\"") + c.sCheck + "\" at line"), str::npos) << c.sChange << "\n" << sLog;
    // Before it, read; itself and after it, as they were.
    EXPECT_FLOAT_EQ(m_Tuning.m_fGatherFactor, 3.f) << c.sChange;
    EXPECT_TRUE(c.pfnKept(m_Tuning)) << c.sChange;
    EXPECT_FLOAT_EQ(m_Tuning.m_fPassiveMoralCollec, 42.f) << c.sChange;
  }

  // Older levels have no passive moral loss: missing, it reads 0.
  Script()->DoLuaString("gRecord = " + EveryValue(3.0) + "; gRecord.moral_decrease = nil");
  std::unique_ptr<TLuaTable> pRecord(Script()->GetGlobalTable("gRecord"));
  ASSERT_EQ(m_Tuning.Load(pRecord.get(), "gather_factor", "faerie_gained_action_collec"), 0) << ReadLog();
  EXPECT_EQ(m_Tuning.m_fMoralDecrease, 0.f);
  // Keys the table does not have read nothing and write nothing.
  EXPECT_EQ(m_Tuning.Load(pRecord.get(), "faerie", "gather_factor"), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 8 )"), str::npos);
}

// The writer asks for its lines key by key: a key the table does not have is a mistake reported, never a save that
// quietly lacks the value.
TEST_F(TuningTest, SaveLinesOfAKeyTheTableLacksAreReported) {
  struct Case {
    const char* sFirst;
    const char* sLast;
  };
  const Case kCases[] = {
      {"gather_facter", "gather_facter"},  // misspelt
      {"gather_factor", "no_such_key"},
      {"no_such_key", "gather_factor"},
      {"work_factor", "gather_factor"},  // the wrong way round
      {"", ""},
  };
  for (const Case& c : kCases) {
    const size_t uLogBefore = ReadLog().size();
    str sLines = "left over";
    EXPECT_EQ(m_Tuning.GetSaveLines(c.sFirst, c.sLast, sLines), 1) << c.sFirst << " " << c.sLast;
    EXPECT_EQ(sLines, "") << c.sFirst << " " << c.sLast;
    EXPECT_NE(ReadLog().substr(uLogBefore).find("ERROR ( ID : 8 )"), str::npos) << c.sFirst << " " << c.sLast;
  }
  // A key it has gives its line and no report.
  const size_t uLogBefore = ReadLog().size();
  str sLines;
  EXPECT_EQ(m_Tuning.GetSaveLines("gather_factor", "gather_factor", sLines), 0);
  EXPECT_EQ(sLines.rfind("gather_factor = ", 0), 0u) << sLines;
  EXPECT_EQ(ReadLog().size(), uLogBefore);
}

TEST_F(TuningTest, LevelValuesTakeTheirMembersTypes) {
  std::unique_ptr<TLuaTable> pRecord = LuaTable(EveryValue(3.0));
  Script()->DoLuaString("G_start_food_quantity = 15.9; G_time_to_max_percent_event = 86400.25; "
                        "G_percentage_recolting = 1e300");
  ASSERT_EQ(m_Tuning.Load(pRecord.get(), "G_banquet_cost_power_factor", "G_spirit_wait_before_tip"), 0) << ReadLog();
  EXPECT_EQ(m_Tuning.m_iFoodGatheringStart, 15);
  EXPECT_EQ(m_Tuning.m_dTimeToMaxPercentEvent, 86400.25);
  EXPECT_EQ(m_Tuning.m_fGatheringPercentage, FLT_MAX);
}

TEST_F(TuningTest, TheThresholdsComeAnewAndTheFirstNodeCostsTheCheapestFirstLevel) {
  std::unique_ptr<TLuaTable> pRecord = LuaTable("{}");
  Script()->DoLuaString("minimum_moral_as_very_happy = 80; minimum_moral_as_happy = 50; "
                        "G_knowledge_tree_cost_factor = 2; G_knowledge_tree_level1_cost_factor = 1.5; "
                        "G_knowledge_tree_knowledgecost_factor = 10; G_knowledge_tree_explorationcost_factor = 8; "
                        "G_knowledge_tree_musiccost_factor = 12; G_knowledge_tree_naturecost_factor = 9");
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(m_Tuning.LoadThresholds(pRecord.get()), 0) << ReadLog();
    EXPECT_EQ(m_Tuning.m_vMoralThresholds, (std::vector<float>{50.f, 80.f}));
  }
  // The cheapest competence (8) at level 1 (x 1.5) at the tree's cost (x 2).
  EXPECT_FLOAT_EQ(m_Tuning.m_fFirstNodePrice, 24.f);
  Script()->DoLuaString("minimum_moral_as_happy = nil");
  EXPECT_EQ(m_Tuning.LoadThresholds(pRecord.get()), 1);
  EXPECT_NE(ReadLog().find("\"the level's scripts have no usable global minimum_moral_as_happy\" at line"), str::npos);
  EXPECT_EQ(m_Tuning.m_vMoralThresholds, (std::vector<float>{80.f}));
}

TEST_F(TuningTest, NewGameValues) {
  EXPECT_FLOAT_EQ(m_Tuning.m_fTimeToTimeDecreaseFactor, 1.f);
  EXPECT_FLOAT_EQ(m_Tuning.m_fGatherFactor, 0.f);
  EXPECT_TRUE(m_Tuning.m_bCollectionEnabled);
  EXPECT_FALSE(m_Tuning.m_bMillUnlocked);
  EXPECT_FALSE(m_Tuning.m_bSpiritImmunization);
  EXPECT_TRUE(m_Tuning.m_bButtonHUDActivated && m_Tuning.m_bFaeryButtonActivated && m_Tuning.m_bMapButtonActivated &&
              m_Tuning.m_bTomeButtonActivated && m_Tuning.m_bShopButtonActivated &&
              m_Tuning.m_bSpeedButtonActivated && m_Tuning.m_bDogButtonActivated);
  EXPECT_FALSE(m_Tuning.m_bBestiaryHighlightDeactivated || m_Tuning.m_bQuestHighlightDeactivated ||
               m_Tuning.m_bCollectionHighlightDeactivated || m_Tuning.m_bTreeHighlightDeactivated ||
               m_Tuning.m_bLoopHighlightBestiary);
  EXPECT_EQ(m_Tuning.m_sBestiaryPage, "");
  EXPECT_EQ(m_Tuning.m_sTutorialDropFirst, "");
}

TEST_F(TuningTest, MoralThresholdsAreKeptInOrder) {
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsHappy(), 0.f);
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsVeryHappy(), 0.f);
  m_Tuning.AddMoralThreshold(80.f);
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsHappy(), 80.f);
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsVeryHappy(), 0.f);
  m_Tuning.AddMoralThreshold(50.f);
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsHappy(), 50.f);
  EXPECT_FLOAT_EQ(m_Tuning.GetMinimumMoralAsVeryHappy(), 80.f);
}

TEST_F(TuningTest, AFactorThatIsNoNumberIsRefused) {
  const MGTuningField& speed = Field("passive_speed_increase");
  m_Tuning.SetFactor(speed, 1.5f);
  m_Tuning.SetFactor(speed, NAN);
  m_Tuning.SetFactor(speed, INFINITY);
  m_Tuning.SetFactor(speed, 1e300);
  EXPECT_FLOAT_EQ(m_Tuning.m_fPassiveCharacterSpeed, 1.5f);
  EXPECT_NE(ReadLog().find("WARNING : \"the factor passive_speed_increase was given a value that is not a number"),
            str::npos)
      << ReadLog();
  m_Tuning.SetFactor(speed, -2.f);
  EXPECT_FLOAT_EQ(m_Tuning.m_fPassiveCharacterSpeed, -2.f);
  // A value that is no factor is not set as one.
  m_Tuning.SetFactor(Field("mill_unlocked"), 1.0);
  EXPECT_FALSE(m_Tuning.m_bMillUnlocked);
}

// The game's tuning is made with the game; a test's own, made inside, stands over it until it goes, and tunings that
// go out of turn leave the others current in order.
TEST_F(TuningTest, TheLastTuningMadeIsCurrentUntilItGoes) {
  EXPECT_EQ(MGTuning::Get(), &m_Tuning);
  {
    MGTuning inner;
    EXPECT_EQ(MGTuning::Get(), &inner);
  }
  EXPECT_EQ(MGTuning::Get(), &m_Tuning);
  auto pSecond = std::make_unique<MGTuning>();
  auto pThird = std::make_unique<MGTuning>();
  pSecond.reset();
  EXPECT_EQ(MGTuning::Get(), pThird.get());
  pThird.reset();
  EXPECT_EQ(MGTuning::Get(), &m_Tuning);
}
