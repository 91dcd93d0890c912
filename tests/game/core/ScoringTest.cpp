// The score from a profile's statistics file and the weights of "config/score_tweak.cfg" (game/core/MGScoring.cpp).
#include <sys/resource.h>

#include <fstream>
#include <iterator>

#include "game/core/MGScoring.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaCall.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

const char* const kStatisticsFile = "user:score_test.mgsav";

// Round weights, so the examples can be worked out by hand.
const char* const kWeights =
    "s_nb_completed_collection = 150  s_nb_taken_collection = 20  s_secondary_quest = 100  s_total_time = 5\n"
    "s_nb_char = 40  s_fog_zone = 150  s_chimere = 300  s_min_eff_time = 2  s_max_eff_time = 4\n"
    "s_faerie = { { 0, 300, 0 }, { 300, 700, 100 }, { 700, 1200, 250 } }\n"
    "s_food = { { 0, 200, 10 }, { 200, 500, 100 } }\n"
    "s_average_moral = { { 0, 40, 0 }, { 40, 60, 100 }, { 60, 80, 250 } }\n"
    "s_average_lvl = { { 0, 1, 0 }, { 1, 2, 100 }, { 2, 3, 250 } }\n"
    "p_nb_completed_collection = 1  p_nb_taken_collection = 1  p_faerie = 2  p_food = 0.5  p_secondary_quest = 1\n"
    "p_average_moral = 1  p_total_time = 1  p_average_lvl = 1  p_nb_char = 1  p_fog_zone = 1  p_chimere = 1\n"
    "s_etoiles = { { 0, 1000 }, { 1000, 2000 }, { 2000, 5000 } }\n";

// A finished game of three hours, as the save writer writes it: one assignment per line.
const char* const kStatistics =
    "nb_collection_completed = 2.9;\n"
    "nb_collected_objects = 5;\n"
    "cumulated_faerie = 700.000000;\n"
    "cumulated_food = 150.000000;\n"
    "nb_secondary_quests = 3;\n"
    "nb_quests = 8;\n"
    "average_moral = 65.500000;\n"
    "played_time = 10800.000000;\n"
    "average_music = 2;\n"
    "average_exploration = 3;\n"
    "average_nature = 1;\n"
    "average_science = 2;\n"
    "nb_characters = 6;\n"
    "zone_without_fog = 2;\n"
    "zone_fog = 1;\n"
    "have_chimere = \"no\";\n"
    "finished = \"true\";\n";

class ScoringTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString(kWeights));
    TFile::DeleteFile(kStatisticsFile);
  }
  void TearDown() override {
    TFile::DeleteFile(kStatisticsFile);
    lw::SetScriptErrorSink(nullptr);
    TPlatform::ClearConfig();
    EngineTest::TearDown();
  }

  static void WriteStatistics(const str& sText) {
    TFile f;
    ASSERT_TRUE(f.Open(kStatisticsFile, TFile::kWrite));
    f.Write(sText.data(), static_cast<long>(sText.size()));
    ASSERT_TRUE(f.Close());
  }

  // Loads the weights and the file, then computes: the result of Load.
  ErrorCodeID Score(MGScoring& scoring) {
    ErrorCodeID result = scoring.Load(Script(), kStatisticsFile);
    scoring.ComputeResults();
    return result;
  }
};

TEST_F(ScoringTest, AFinishedGameScoresEveryCriterion) {
  WriteStatistics(kStatistics);
  MGScoring scoring;
  ASSERT_EQ(Score(scoring), 0);
  EXPECT_TRUE(scoring.m_bLoaded);
  EXPECT_EQ(scoring.m_iNbCollectionCompleted, 2);
  EXPECT_FLOAT_EQ(scoring.m_fCollectionPoints, 2 * 150 + 5 * 20);
  EXPECT_EQ(scoring.m_iTimeBonus, 50);
  EXPECT_DOUBLE_EQ(scoring.m_dTimePoints, 50 * 5);
  EXPECT_FLOAT_EQ(scoring.m_fSecondaryQuestPoints, 300);
  EXPECT_FLOAT_EQ(scoring.m_fCharacterPoints, 240);
  EXPECT_FLOAT_EQ(scoring.m_fFogPoints, 300);
  EXPECT_FLOAT_EQ(scoring.m_fChimeraPoints, 300);  // any text but "false" counts as found
  EXPECT_DOUBLE_EQ(scoring.m_dFaeriePoints, 250 * 2);  // 700 is the high bound of a step: the next step's points
  EXPECT_DOUBLE_EQ(scoring.m_dFoodPoints, 10 * 0.5);
  EXPECT_DOUBLE_EQ(scoring.m_dMoralPoints, 250);
  EXPECT_DOUBLE_EQ(scoring.m_dLevelPoints, 250);  // (3 + 2 + 1 + 2) / 4 = 2
  EXPECT_DOUBLE_EQ(scoring.m_dTotal, 400 + 500 + 5 + 300 + 250 + 250 + 250 + 300 + 240 + 300);
  EXPECT_EQ(scoring.m_iStars, 3);
  EXPECT_EQ(scoring.GetPlayedTimeText(), "03h00");

  // Loaded and computed again: the same, the tables read anew rather than doubled.
  ASSERT_EQ(Score(scoring), 0);
  EXPECT_EQ(scoring.m_vFaerieBounds.size(), 6u);
  EXPECT_EQ(scoring.m_vStarBounds.size(), 6u);
  EXPECT_DOUBLE_EQ(scoring.m_dTotal, 2795);
  EXPECT_EQ(scoring.m_iStars, 3);
  EXPECT_EQ(ReadLog(), "");
}

// The level's main quests, and those done, are read when the file has them; a file written before the game kept them
// leaves both at -1, which the windows read as the quests of a level of 17.
TEST_F(ScoringTest, TheLevelsMainQuestsAreReadWhenTheFileHasThem) {
  for (const bool bCounted : {false, true}) {
    WriteStatistics(str(kStatistics) + (bCounted ? "nb_main_quests = 9;\nnb_main_quests_completed = 4;\n" : ""));
    MGScoring scoring;
    ASSERT_EQ(Score(scoring), 0);
    EXPECT_EQ(scoring.m_iNbMainQuests, bCounted ? 9 : -1);
    EXPECT_EQ(scoring.m_iNbMainQuestsCompleted, bCounted ? 4 : -1);
  }
}

TEST_F(ScoringTest, AnUnfinishedGameHasNoTimeBonusAndTheChimeraCountsOnlyWhenFound) {
  str sText = kStatistics;
  sText.replace(sText.find("\"no\""), 4, "false");
  sText.replace(sText.find("\"true\""), 6, "\"false\"");
  WriteStatistics(sText);
  MGScoring scoring;
  ASSERT_EQ(Score(scoring), 0);
  EXPECT_FALSE(scoring.m_bFinished);
  EXPECT_FALSE(scoring.m_bHaveChimere);
  EXPECT_EQ(scoring.m_iTimeBonus, 0);
  EXPECT_FLOAT_EQ(scoring.m_fChimeraPoints, 0);
  EXPECT_DOUBLE_EQ(scoring.m_dTotal, 2795 - 250 - 300);
}

TEST_F(ScoringTest, StarsCountTheRangesBelowTheTotal) {
  // Only villagers score here: one point each.
  ASSERT_TRUE(Script()->DoLuaString("s_nb_char = 1 s_food = {}"));
  const std::pair<int, int> cases[] = {{0, 1}, {999, 1}, {1000, 2}, {1500, 2}, {2000, 3}, {4999, 3}, {5000, 4},
                                       {6000, 4}};
  for (const auto& c : cases) {
    WriteStatistics(lw::Format("nb_characters = %d;\nfinished = \"false\";\nhave_chimere = \"false\";\n", c.first));
    MGScoring scoring;
    ASSERT_EQ(Score(scoring), 0);
    EXPECT_DOUBLE_EQ(scoring.m_dTotal, c.first);
    EXPECT_EQ(scoring.m_iStars, c.second) << "total " << c.first;
  }
}

TEST_F(ScoringTest, TheTimeBonusFallsAcrossThePlayedTimeWindow) {
  struct Case {
    double dMin, dMax, dHours;
    int iBonus;
  };
  const Case cases[] = {
      {2, 4, 1.5, 100}, {2, 4, 2, 100}, {2, 4, 3, 50}, {2, 4, 3.5, 25}, {2, 4, 4, 0}, {2, 4, 5, 0},
      // A window of no width: full bonus up to its bound, none past it, and never a division by its width.
      {2, 2, 1.9, 100}, {2, 2, 2, 100}, {2, 2, 2.1, 0},
  };
  for (const Case& c : cases) {
    MGScoring scoring;
    scoring.m_dMinEffTime = c.dMin;
    scoring.m_dMaxEffTime = c.dMax;
    scoring.m_dPlayedTime = c.dHours * 3600;
    scoring.ComputeTimeBonus();
    EXPECT_EQ(scoring.m_iTimeBonus, c.iBonus) << c.dHours << " h in [" << c.dMin << ", " << c.dMax << "]";
  }
}

TEST_F(ScoringTest, PlayedTimeReadsAsHoursAndMinutes) {
  const std::pair<double, const char*> cases[] = {{0, "00h00"},    {59, "00h00"},     {60, "00h00"},
                                                  {61, "00h01"},   {3599, "00h59"},   {3600, "01h00"},
                                                  {9000, "02h30"}, {360000, "100h00"}, {1e300, "2147483647h00"}};
  for (const auto& c : cases) {
    MGScoring scoring;
    scoring.m_dPlayedTime = c.first;
    EXPECT_EQ(scoring.GetPlayedTimeText(), c.second) << c.first << " s";
  }
}

TEST_F(ScoringTest, TheStatisticsFileIsDataAndNeverReachesTheGame) {
  TPlatform::SetConfig("scriptinstructionmax", "100000");
  ASSERT_TRUE(Script()->DoLuaString("average_moral = 42 gTouched = false "
                                    "function CreateNewTribe() gTouched = true end"));
  str sScriptError;
  lw::SetScriptErrorSink([&sScriptError](const str& s) { sScriptError = s; });
  struct Case {
    const char* pWhat;
    const char* pText;
    const char* pWhy;
  };
  const Case cases[] = {
      {"a syntax error", "played_time = = 3;\n", "unexpected symbol"},
      {"the game's functions", "average_moral = 5;\nCreateNewTribe('x');\n", "global 'CreateNewTribe' (a nil value)"},
      {"files", "played_time = 5; io.open('x', 'w');\n", "global 'io' (a nil value)"},
      {"the process", "os.exit(1);\n", "global 'os' (a nil value)"},
      {"other scripts", "RunScript('config/score_tweak.cfg');\n", "global 'RunScript' (a nil value)"},
      {"the base library", "played_time = 3;\nprint(played_time);\n", "global 'print' (a nil value)"},
      {"a loop without end", "played_time = 1; while true do end\n", "more than 100000 instructions"},
      {"compiled code", "\x1bLua\x51", "precompiled chunks are not accepted"},
  };
  for (const Case& c : cases) {
    WriteStatistics(c.pText);
    sScriptError.clear();
    MGScoring scoring;
    EXPECT_EQ(Score(scoring), 1) << c.pWhat;
    EXPECT_FALSE(scoring.m_bLoaded) << c.pWhat;
    EXPECT_EQ(scoring.m_dPlayedTime, 0.0) << c.pWhat;
    EXPECT_EQ(scoring.m_fAverageMoral, 0.f) << c.pWhat;
    EXPECT_EQ(scoring.m_iStars, 1) << c.pWhat;
    EXPECT_NE(ReadLog().find("\"L != NULL && TFile::ReadAll( sScoringFileName, sText ) && "
                             "RunAssignments( L, sText, sScoringFileName )\""),
              str::npos)
        << c.pWhat;
    EXPECT_NE(sScriptError.find(c.pWhy), str::npos) << c.pWhat << ": " << sScriptError;
  }
  // The game's own globals are as they were.
  EXPECT_EQ(Script()->GetGlobalNumber("average_moral"), 42);
  EXPECT_EQ(EvalNumber("gTouched and 1 or 0"), 0);
}

TEST_F(ScoringTest, ValuesOfTheWrongKindCountAsZero) {
  WriteStatistics(
      "played_time = 'long';\nnb_characters = {};\ncumulated_faerie = 0/0;\naverage_moral = 1/0;\n"
      "nb_collection_completed = -3.7;\nnb_collected_objects = 1e30;\ncumulated_food = '250';\n");
  MGScoring scoring;
  ASSERT_EQ(Score(scoring), 0);
  EXPECT_EQ(scoring.m_dPlayedTime, 0.0);
  EXPECT_EQ(scoring.m_iNbCharacters, 0);
  EXPECT_EQ(scoring.m_dCumulatedFaerie, 0.0);
  EXPECT_EQ(scoring.m_fAverageMoral, 0.f);
  EXPECT_EQ(scoring.m_iNbCollectionCompleted, -3);
  EXPECT_EQ(scoring.m_iNbCollectedObjects, 2147483647);
  EXPECT_EQ(scoring.m_dCumulatedFood, 250.0);
  EXPECT_TRUE(std::isfinite(scoring.m_dTotal));
}

TEST_F(ScoringTest, WithoutAStatisticsFileTheScoreIsThatOfNothing) {
  MGScoring scoring;
  EXPECT_EQ(Score(scoring), 0);
  EXPECT_FALSE(scoring.m_bLoaded);
  EXPECT_FALSE(scoring.m_bFinished);
  // Nothing done still earns the first step of every table.
  EXPECT_DOUBLE_EQ(scoring.m_dTotal, 10 * 0.5);
  EXPECT_EQ(scoring.m_iStars, 1);
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(ScoringTest, TheShippedWeightsDefineEveryNumberAndTable) {
  ASSERT_TRUE(Script()->DoLuaString("for k in pairs(_G) do if k:match('^[sp]_') then _G[k] = nil end end"));
  ASSERT_TRUE(Script()->RunScript("config/score_tweak.cfg"));
  const char* const numbers[] = {"s_nb_completed_collection", "s_nb_taken_collection", "s_secondary_quest",
                                 "s_total_time", "s_nb_char", "s_fog_zone", "s_chimere", "s_min_eff_time",
                                 "s_max_eff_time", "p_nb_completed_collection", "p_nb_taken_collection", "p_faerie",
                                 "p_food", "p_secondary_quest", "p_average_moral", "p_total_time", "p_average_lvl",
                                 "p_nb_char", "p_fog_zone", "p_chimere"};
  for (const char* name : numbers) {
    ASSERT_TRUE(Script()->DoLuaString(lw::Format("gKind = type(%s)", name)));
    EXPECT_EQ(Script()->GetGlobalString("gKind"), "number") << name;
  }
  MGScoring scoring;
  ASSERT_EQ(scoring.Load(Script(), kStatisticsFile), 0);
  EXPECT_LT(scoring.m_dMinEffTime, scoring.m_dMaxEffTime);
  for (const auto* pPoints : {&scoring.m_vFaeriePoints, &scoring.m_vFoodPoints, &scoring.m_vMoralPoints,
                              &scoring.m_vLevelPoints}) {
    EXPECT_FALSE(pPoints->empty());
  }
  ASSERT_FALSE(scoring.m_vStarBounds.empty());
  // Every total from nothing upward falls in one star range: the ranges follow each other without a gap.
  EXPECT_EQ(scoring.m_vStarBounds.front(), 0.0);
  for (size_t i = 1; i + 1 < scoring.m_vStarBounds.size(); i += 2) {
    EXPECT_EQ(scoring.m_vStarBounds[i], scoring.m_vStarBounds[i + 1]) << "star range " << i / 2;
  }
}

class ScoringProfileTest : public SettingsTest {};

TEST_F(ScoringProfileTest, TheScoreIsTheCurrentProfiles) {
  ASSERT_TRUE(Script()->DoLuaString(kWeights));
  Settings()->CreateNewTribe("Moss");
  str sFile = Settings()->GetScoringFileName();
  ASSERT_FALSE(sFile.empty());
  WriteUserFile(sFile, kStatistics);
  MGScoring scoring;
  scoring.ComputeScore();
  EXPECT_TRUE(scoring.m_bLoaded);
  EXPECT_DOUBLE_EQ(scoring.m_dTotal, 2795);
  EXPECT_EQ(scoring.m_iStars, 3);
  TFile::DeleteFile(sFile);
}

} // namespace

// A statistics file has no library to build a long text with, but concatenation is enough, and a loop on a
// concatenation whose result exists already allocates nothing: it stops on its budget's time and scores as if it
// had no statistics. Run in a child process allowed a few seconds of processor time, so that without the clock the
// test fails instead of holding the test run.
TEST_F(ScoringTest, AStatisticsFileLoopingOnALongTextStopsOnItsTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::ifstream in(str(BW_SOURCE_DIR) + "/tests/data/script/statistics_concat_interned.lua", std::ios::binary);
  WriteStatistics(str(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  TPlatform::SetConfig("scriptinstructionmax", "50000000");
  auto child = [this] {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 10;
    setrlimit(RLIMIT_CPU, &limit);
    str sScriptError;
    lw::SetScriptErrorSink([&sScriptError](const str& s) { sScriptError += s; });
    MGScoring scoring;
    const bool bStopped = Score(scoring) == 1 && !scoring.m_bLoaded &&
                          sScriptError.find("ran longer than 50000000 instructions may") != str::npos;
    EndChildProcess(bStopped ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}
