// The "GameInfos" record: what a new game's "config/init.cfg" and every save file apply to the game first.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/tools/HX2DDate.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/core/MGTuning.h"
#include "tests/game/play/GameRecordFixture.h"

namespace {

// The level's tuning globals, as the package scripts define them, and a complete record (MakeRecord gives a new
// one each time, for a test to change).
const char* const kLevelScript = R"(
  G_banquet_cost_power_factor = 1.25
  G_banquet_stock_power_factor = 1.1
  G_banquet_stock_per_character = 30
  G_min_percent_event = 10
  G_max_percent_event = 60
  G_time_to_max_percent_event = 86400
  G_start_food_quantity = 15.9
  G_stop_food_quantity = 8
  G_percentage_recolting = 0.3
  G_max_collection_objects = 2
  G_collection_objects_distance = 300
  G_idle_warn_min_time = 60
  G_idle_warn_max_time = 120
  G_spirit_wait_before_tip = 30
  minimum_moral_as_very_happy = 80
  minimum_moral_as_happy = 50
  G_knowledge_tree_cost_factor = 2
  G_knowledge_tree_level1_cost_factor = 1.5
  G_knowledge_tree_knowledgecost_factor = 10
  G_knowledge_tree_explorationcost_factor = 8
  G_knowledge_tree_musiccost_factor = 12
  G_knowledge_tree_naturecost_factor = 9
  G_strating_faerie = 50
  G_strating_food = 15
  tab_saved_variables = { G_banquet_payed = 0, G_ratio = 1, G_last_quest = 2 }

  function MakeRecord()
    return {
      gather_factor = 1.5, gather_factor_event = 1.1, work_factor = 1.25, source_regeneration_factor = 0.75,
      food_intaken_per_character = 0.5, faerie_gained_factor = 2, faerie_gained_factor_event = 1.2, faerie = 10.5,
      hunger_decrease = 0.01, moral_hunger_decrease = 0.02, hunger_decrease_working_factor = 2,
      moral_decrease = 0.005, xp_gain_factor = 1.3, socialize_moral_increase = 5, socialize_moral_increase_event = 1.4,
      discuss_moral_increase = 3, eat_moral_increase = 4, hungry_moral_decrease = 6, eat_factor = 0.8,
      time_to_time_decrease_factor = 0.5, banquet_cost_per_character = 5,
      recolt_quest = "QE_gather_food", firefly_gather_stock = "LD_reservoir",
      passive_moral_increase = 0.1, passive_moral_increase_event = 1.5, in_linear_tutorial = true,
      passive_speed_increase = 1.05, passive_speed_increase_event = 1.6, character_fear_factor_near_spirit = 2.5,
      character_fear_factor_near_spirit_event = 1.7, musician_resistance_factor = 0.4, passive_moral_collec = 1.8,
      passive_speed_collec = 1.9, gather_factor_collec = 2.1, faerie_gained_action_collec = 2.2,
      G_banquet_payed = 7.9, G_ratio = 0.1, G_last_quest = "Q03",
    }
  end
)";

class GameInfosTest : public GameRecordTest {
 protected:
  void SetUp() override {
    GameRecordTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString(kLevelScript));
  }

  // Applies MakeRecord() after the Lua statements sChange (which may change "t", the record, or the globals).
  ErrorCodeID Apply(const str& sChange = "") {
    std::unique_ptr<TLuaTable> pRecord = LuaTable("(function() local t = MakeRecord(); " + sChange + " return t end)()");
    EXPECT_TRUE(pRecord != nullptr);
    return m_pGame->ApplyGameInfos(pRecord.get());
  }

  // The date of a moment seconds from now, as saves write it.
  static str DateFromNow(long iSeconds) {
    return HX2DFormatDate(std::time(nullptr) + static_cast<std::time_t>(iSeconds), DATE_FORMAT_STORED);
  }
};

} // namespace

TEST_F(GameInfosTest, ACompleteRecordSetsTheGameAndTakesTheLevelsTuning) {
  ASSERT_EQ(Apply(), 0) << ReadLog();
  EXPECT_EQ(ReadLog(), "");
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fGatherFactor, 1.5f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fWorkFactor, 1.25f);
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), 10.5);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fTimeToTimeDecreaseFactor, 0.5f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fFaerieGainPerActionCollec, 2.2f);
  EXPECT_EQ(m_pGame->GetTuning().m_sGatheringQuestElementName, "QE_gather_food");
  EXPECT_EQ(m_pGame->GetTuning().m_sFireflyGatherStockName, "LD_reservoir");
  EXPECT_TRUE(m_pGame->IsGameInLinearTuto());
  EXPECT_EQ(m_pGame->GetTuning().m_iFoodGatheringStart, 15);  // truncated
  EXPECT_DOUBLE_EQ(m_pGame->GetTuning().m_dTimeToMaxPercentEvent, 86400.0);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fSpiritWaitBeforeTip, 30.f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsHappy(), 50.f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsVeryHappy(), 80.f);
  // The cheapest competence (8) at level 1 (x 1.5) at the tree's cost (x 2).
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fFirstNodePrice, 24.f);
  EXPECT_EQ(m_pGame->GetLoadDate().size(), 17u);
  EXPECT_FALSE(m_pGame->IsGameFinished());
  EXPECT_FALSE(m_pGame->IsStatisticsFrozen());
  // A new game: the defaults of the keys it does not give.
  EXPECT_TRUE(m_pGame->IsMapNavigationEnabled());
  EXPECT_TRUE(m_pGame->GetTuning().m_bShopButtonActivated);
  EXPECT_TRUE(m_pGame->GetTuning().m_bCollectionEnabled);
  EXPECT_TRUE(m_pGame->IsReturnedFromTome());
  EXPECT_FALSE(m_Host.m_bInputDisabled);
  EXPECT_EQ(m_Host.m_iInputCalls, 1);
  EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 0.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetPlayedTime(), 0.0);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

// The record applies to the game's own tuning, the current one while the game lives, as a new game's until then.
TEST_F(GameInfosTest, TheRecordTunesTheGamesOwnTuningAndKeepsTheFaerieWhole) {
  EXPECT_EQ(MGTuning::Get(), &m_pGame->GetTuning());
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fGatherFactor, 0.f);
  EXPECT_FALSE(m_pGame->IsGameFinished());
  // The faerie reserve beyond a float's precision, read between the factors as the record has it.
  ASSERT_EQ(Apply("t.faerie = 123456792.25"), 0) << ReadLog();
  EXPECT_DOUBLE_EQ(m_pGame->GetFaerie(), 123456792.25);
  EXPECT_EQ(SavedLine("faerie", m_pGame->GetFaerie()), "faerie = 123456792.250000,\n");
  EXPECT_FLOAT_EQ(MGTuning::Get()->m_fGatherFactor, 1.5f);
  EXPECT_FLOAT_EQ(MGTuning::Get()->m_fHungerDecrease, 0.01f);

  // The next game starts from a new game's tuning.
  MGGame::DestroyInstance();
  EXPECT_EQ(MGTuning::Get(), nullptr);
  m_pGame = MGGame::CreateInstance();
  EXPECT_FLOAT_EQ(MGTuning::Get()->m_fGatherFactor, 0.f);
}

TEST_F(GameInfosTest, DefaultsOfTheStatisticsAndTheSavedVariables) {
  ASSERT_EQ(Apply(), 0) << ReadLog();
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fMoralDecrease, 0.005f);
  // Absent statistics start from the level's values.
  EXPECT_DOUBLE_EQ(m_pGame->GetCumulatedFaerie(), 50.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetCumulatedFood(), 15.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoral(), 100.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoralSampleCount(), 1.0);
  // The saved variables come back typed: code 0 truncates, 1 narrows to a float, 2 is a text.
  EXPECT_EQ(EvalNumber("G_banquet_payed"), 7.0);
  EXPECT_EQ(EvalNumber("G_ratio"), static_cast<double>(0.1f));
  EXPECT_EQ(Script()->GetGlobalString("G_last_quest", "?"), "Q03");

  // A saved game: what the save holds wins over the level's values.
  ASSERT_EQ(Apply("t.moral_decrease = nil; t.cumulated_faerie = 80; t.average_moral = 62.5; t.iter_average_moral = 40;"
                  " t.played_time = 3600"),
            0)
      << ReadLog();
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fMoralDecrease, 0.f);  // older saves have none
  EXPECT_DOUBLE_EQ(m_pGame->GetCumulatedFaerie(), 80.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoral(), 62.5);
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoralSampleCount(), 40.0);
  EXPECT_DOUBLE_EQ(m_pGame->GetPlayedTime(), 3600.0);
  // Applied again, the record gives the mood thresholds anew rather than adding two more.
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsHappy(), 50.f);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsVeryHappy(), 80.f);
  // A damaged save's negative sample count starts the running mean again rather than breaking it.
  ASSERT_EQ(Apply("t.average_moral = 62.5; t.iter_average_moral = -1.00000005"), 0) << ReadLog();
  EXPECT_DOUBLE_EQ(m_pGame->GetAverageMoralSampleCount(), 0.0);
}

// The statistics a save carries come back exactly as written, so that a village continued and saved again at once
// writes the same text: a long-played village's average mood, gone through single precision, came back a millionth
// off.
TEST_F(GameInfosTest, TheStatisticsAreWrittenAgainAsTheyWereRead) {
  struct Case {
    const char* sKey;
    const char* sSaved;
    double (MGGame::*pfnGet)() const;
  };
  const Case kCases[] = {
      {"average_moral", "97.673036", &MGGame::GetAverageMoral},
      {"average_moral", "98.614314", &MGGame::GetAverageMoral},
      {"cumulated_food", "123456.789012", &MGGame::GetCumulatedFood},
      {"cumulated_faerie", "98765.432109", &MGGame::GetCumulatedFaerie},
      {"played_time", "7215.123457", &MGGame::GetPlayedTime},
      {"iter_average_moral", "54321.000000", &MGGame::GetAverageMoralSampleCount},
  };
  for (const Case& c : kCases) {
    ASSERT_EQ(Apply(lw::Format("t.%s = %s", c.sKey, c.sSaved)), 0) << c.sKey << "\n" << ReadLog();
    str sWritten;
    HX2DAppendSaveValue(sWritten, (m_pGame->*c.pfnGet)());
    EXPECT_EQ(sWritten, str(c.sSaved)) << c.sKey;
  }
}

TEST_F(GameInfosTest, TheFirstMissingValueStopsTheRecordWithItsCheck) {
  struct Case {
    const char* sChange;
    ErrorCodeID id;
    const char* sCheck;
  } cases[] = {
      {"t.gather_factor = nil", 19, "the record has no usable value for gather_factor"},
      {"t.work_factor = nil", 19, "the record has no usable value for work_factor"},
      {"t.work_factor = -1", 19, "the record has no usable value for work_factor"},  // -1 is the missing mark itself
      {"t.work_factor = 0/0", 19, "the record has no usable value for work_factor"},  // no number at all
      {"t.faerie = 'ten'", 19, "dFaerie != -1"},
      {"t.moral_decrease = -1", 19, "the record has no usable value for moral_decrease"},
      {"t.banquet_cost_per_character = nil", 19, "the record has no usable value for banquet_cost_per_character"},
      {"G_banquet_stock_per_character = 0", 19,
       "the level's scripts have no usable global G_banquet_stock_per_character"},
      {"t.recolt_quest = ''", 19, "the record has no usable value for recolt_quest"},
      {"t.firefly_gather_stock = nil", 19, "the record has no usable value for firefly_gather_stock"},
      {"G_start_food_quantity = 0.5", 19,  // truncated to 0
       "the level's scripts have no usable global G_start_food_quantity"},
      {"G_collection_objects_distance = nil", 19,
       "the level's scripts have no usable global G_collection_objects_distance"},
      {"t.passive_moral_increase_event = nil", 19, "the record has no usable value for passive_moral_increase_event"},
      {"t.faerie_gained_action_collec = nil", 19, "the record has no usable value for faerie_gained_action_collec"},
      {"G_idle_warn_max_time = nil", 19, "the level's scripts have no usable global G_idle_warn_max_time"},
      {"minimum_moral_as_happy = nil", 19, "the level's scripts have no usable global minimum_moral_as_happy"},
      {"G_knowledge_tree_musiccost_factor = 0", 19,
       "the level's scripts have no usable global G_knowledge_tree_musiccost_factor"},
      {"tab_saved_variables = nil", 4, "pVarTable != NULL"},
      {"tab_saved_variables = { G_banquet_payed = 3 }", 4,
       "a saved variable's type is none of 0 (whole), 1 (number), 2 (text)"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(Apply(c.sChange), 1) << c.sChange;
    str sLog = ReadLog();
    str sError = lw::Format("ERROR ( ID : %d )", c.id);
    EXPECT_NE(sLog.find(sError), str::npos) << c.sChange << "\n" << sLog;
    EXPECT_NE(sLog.find(str("\"") + c.sCheck + "\" at line"), str::npos) << c.sChange << "\n" << sLog;
    // The load date is set after every check but the saved variables': the game did not load.
    if (c.id != 4) {
      EXPECT_EQ(m_pGame->GetLoadDate(), "") << c.sChange;
    }
  }
}

TEST_F(GameInfosTest, AFailedKeyLeavesTheKeysAfterItUnapplied) {
  EXPECT_EQ(Apply("t.work_factor = nil"), 1);
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fGatherFactorEvent, 1.1f);  // before it
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().m_fSourceRegenerationFactor, 0.f);  // after it
  EXPECT_EQ(m_pGame->GetTuning().m_sGatheringQuestElementName, "");
  EXPECT_FLOAT_EQ(m_pGame->GetTuning().GetMinimumMoralAsHappy(), 0.f);
  EXPECT_DOUBLE_EQ(m_pGame->GetCumulatedFaerie(), 0.0);
  EXPECT_EQ(EvalNumber("G_banquet_payed == nil and 1 or 0"), 1.0);
}

TEST_F(GameInfosTest, TimeAwayIsCountedFromTheSavedDateAndNeverNegative) {
  // Half an hour ago (a second may pass while the test runs).
  ASSERT_EQ(Apply("t.date = '" + DateFromNow(-1800) + "'"), 0) << ReadLog();
  EXPECT_GE(m_pGame->GetTimeAway(), 1800.0);
  EXPECT_LE(m_pGame->GetTimeAway(), 1802.0);
  // A record without a date leaves it as it was.
  ASSERT_EQ(Apply(), 0);
  EXPECT_GE(m_pGame->GetTimeAway(), 1800.0);
  // A save dated a day ahead (the clock was set back since): no time away at all.
  ASSERT_EQ(Apply("t.date = '" + DateFromNow(86400) + "'"), 0);
  EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 0.0);
  // A date that does not read is a warning and no time away, never an error (that would refuse every later save).
  ASSERT_EQ(Apply("t.date = '" + DateFromNow(-1800) + "'"), 0) << ReadLog();
  ASSERT_GE(m_pGame->GetTimeAway(), 1800.0);
  for (const char* sDate : {"yesterday", "13/45/26|99:00:00", "12/01/26|10:00:00 and more"}) {
    const size_t iLogBefore = ReadLog().size();
    ASSERT_EQ(Apply(str("t.date = '") + sDate + "'"), 0) << sDate;
    const str sLog = ReadLog().substr(iLogBefore);
    EXPECT_EQ(sLog.find("ERROR"), str::npos) << sDate << "\n" << sLog;
    EXPECT_NE(sLog.find("does not read"), str::npos) << sDate << "\n" << sLog;
    EXPECT_DOUBLE_EQ(m_pGame->GetTimeAway(), 0.0) << sDate;
  }
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported()) << ReadLog();
}

TEST_F(GameInfosTest, SavedSetsAndFlagsAreMergedIn) {
  ASSERT_EQ(Apply("t.collected_objects = { 'LD_Stone_lune_pebble', 'LD_Stone_ent_acorncap' };"
                  " t.new_collected_objects = { 'LD_Stone_ent_acorncap' };"
                  " t.flags_mappemonde_not_display = { 'flag_bridge', 'flag_mill' };"
                  " t.quests_tome_of_lore = { 'Q01', 'true', 'Q02', 'True', 'Q03', 'false', 'Q04', true };"
                  " t.is_in_tutorial = true; t.is_chimera_found = true; t.disable_input = true;"
                  " t.map_navigation = false; t.mill_unlocked = true; t.buttonShop_activated = false;"
                  " t.collection_enabled = false; t.returned_from_tome_of_lore = false;"
                  " t.selected_quest_tol = 'Q02'; t.bestiary_page_tol = 'bestiary_page_05'; t.finished = true"),
            0)
      << ReadLog();
  EXPECT_TRUE(m_pGame->IsObjectCollected("LD_Stone_lune_pebble"));
  EXPECT_EQ(m_pGame->GetCollectedObjects().size(), 2u);
  EXPECT_EQ(m_pGame->GetNewCollectedObjects().size(), 1u);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge", "flag_mill"}));
  // Only the exact text "true" counts: "True" and the boolean true do not.
  EXPECT_EQ(m_pGame->GetQuestsTomeOfLore(),
            (std::map<str, bool>{{"Q01", true}, {"Q02", false}, {"Q03", false}, {"Q04", false}}));
  EXPECT_TRUE(m_pGame->IsInTutorialFlag());
  EXPECT_TRUE(m_pGame->IsChimeraFound());
  EXPECT_TRUE(m_Host.m_bInputDisabled);
  EXPECT_FALSE(m_pGame->IsMapNavigationEnabled());
  EXPECT_TRUE(m_pGame->GetTuning().m_bMillUnlocked);
  EXPECT_FALSE(m_pGame->GetTuning().m_bShopButtonActivated);
  EXPECT_FALSE(m_pGame->GetTuning().m_bCollectionEnabled);
  EXPECT_FALSE(m_pGame->IsReturnedFromTome());
  EXPECT_EQ(m_pGame->GetSelectedQuest(), "Q02");
  EXPECT_EQ(m_pGame->GetTuning().m_sBestiaryPage, "bestiary_page_05");
  EXPECT_TRUE(m_pGame->IsGameFinished());
  EXPECT_TRUE(m_pGame->IsStatisticsFrozen());

  // Applied again, the sets keep what they hold, a listed quest keeps its flag and a false tutorial flag leaves
  // the flag set.
  ASSERT_EQ(Apply("t.collected_objects = { 'LD_Stone_vent_feather' }; t.quests_tome_of_lore = { 'Q02', 'true' };"
                  " t.flags_mappemonde_not_display = { 'flag_mill' }"),
            0);
  EXPECT_EQ(m_pGame->GetCollectedObjects().size(), 3u);
  EXPECT_FALSE(m_pGame->GetQuestsTomeOfLore().at("Q02"));
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed().size(), 3u);
  // Listed twice by now, a flag shown is shown for good.
  m_pGame->SetFlagMapVisible("flag_mill", true);
  EXPECT_EQ(m_pGame->GetFlagsMapNotDisplayed(), (std::list<str>{"flag_bridge"}));
  EXPECT_TRUE(m_pGame->IsInTutorialFlag());
  EXPECT_FALSE(m_pGame->IsGameFinished());
  EXPECT_TRUE(m_pGame->IsStatisticsFrozen());  // a finished game stays frozen
}

TEST_F(GameInfosTest, WhatIsNotATableIsRefusedBeforeAnythingIsApplied) {
  std::unique_ptr<TLuaTable> pNumber = LuaTable("4");
  ASSERT_EQ(pNumber, nullptr);
  Script()->DoLuaString("gTestTable = 4");
  lua_State* L = Script()->GetState();
  lua_getglobal(L, "gTestTable");
  TLuaTable notATable(L);
  EXPECT_EQ(m_pGame->ApplyGameInfos(&notATable), 1);
  EXPECT_NE(ReadLog().find("pTable->IsTable()"), str::npos);
  EXPECT_EQ(m_Host.m_iInputCalls, 0);
}
