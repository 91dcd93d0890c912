// The score screen formats a scoring record: its figures, the unfinished game's layout and the stars.
#include <gtest/gtest.h>

#include "game/core/MGLabels.h"
#include "game/core/MGScoring.h"
#include "game/ui/MGScoreWindow.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

// Builds the Lua layout that the tests open. The text children are stacked 25 pixels apart in the
// order of kTexts, so a name's place in that list fixes its top: scorestatistiquestitle is at
// index 19 and starts at 19 * 25 = 475. Moving or inserting a name before it breaks the position
// checked in the unfinished-game test.
str ScoreLayout() {
  str s = "return { type = 'ScoreWindow', name = 'score', x = 0, y = 0, w = 800, h = 600, ";
  const char* const kTexts[] = {"tribe_name", "scoreprogress", "scorepopulation", "scorestatistiques", "scorefinal",
                                "quetesprogress", "brouillardprogress", "collectionprogress", "moralprogress",
                                "chimereprogress", "levelprogress", "nbcharprogress", "timetitle", "timeprogress",
                                "efficaciteprogress", "nourritureprogress", "feerieprogress", "playedtimeprogress",
                                "rang", "scorestatistiquestitle", "pointstat"};
  int y = 0;
  for (const char* sName : kTexts) {
    s += lw::Format("{ type = 'Text', name = '%s', x = 10, y = %d, w = 300, h = 20, translate = false }, ", sName, y);
    y += 25;
  }
  // The stars are given no picture here, so a texture found on one later was put there by the
  // window.
  for (int i = 1; i <= 5; ++i) {
    s += lw::Format("{ type = 'Image', name = 'etoile_%d', x = %d, y = 560, w = 48, h = 48 }, ", i, 400 + i * 50);
  }
  // The last child leaves a trailing comma, which a Lua table constructor accepts.
  return s + "}";
}

} // namespace

// Opens a score window over fresh settings with the tribe Oak, whose name the tribe_name line must
// show. Open() gives null when the layout or its score child can't be had, so each test asserts on
// it before use.
class ScoreWindowTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Wm().AddWindowType("ScoreWindow", MGScoreWindow::Factory);
    Settings()->CreateNewTribe("Oak");
    // The expected values rest on these globals: a mood is very happy from 75 and happy from 40,
    // and the population line reads "9/12" because of the 12.
    Script()->DoLuaString("G_moral_very_happy_min = 75 G_moral_happy_min = 40 G_max_population = 12");
    WriteUserFile("user:ui/score.lua", ScoreLayout());
  }
  void TearDown() override {
    // The windows go before the settings they were opened over.
    Wm().DestroyAllWindows();
    SettingsTest::TearDown();
  }
  static TWindowManager& Wm() { return *TWindowManager::GetInstance(); }
  MGScoreWindow* Open() {
    TModalWindow* pLayer = Wm().DoModal("user:ui/score.lua");
    return pLayer ? MGFindChild<MGScoreWindow>(pLayer, "score") : nullptr;
  }
  static str Text(MGScoreWindow* pWindow, const char* sName) { return MGFindChild<TText>(pWindow, sName)->GetText(); }
};

TEST_F(ScoreWindowTest, TheFiguresOfAFixedRecord) {
  MGScoring s;
  // The first four figures add up to scoreprogress: 10.7 + 20 + 5 + 1 = 36.7, shown as 36.
  // Fractions are cut, not rounded.
  s.m_fFogPoints = 10.7f;
  s.m_fSecondaryQuestPoints = 20.f;
  s.m_fCollectionPoints = 5.f;
  // Counts in the sum above, yet the chimera line still reads "no" for this record.
  s.m_fChimeraPoints = 1.f;
  // Level, character and moral points make scorepopulation: 3 + 4 + 2.9 = 9.9, shown as 9.
  s.m_dLevelPoints = 3.;
  s.m_fCharacterPoints = 4.f;
  s.m_dMoralPoints = 2.9;
  // Food, faerie and time points make scorestatistiques: 100 + 50 + 0.5 = 150.5, shown as 150.
  s.m_dFoodPoints = 100.;
  s.m_dFaeriePoints = 50.;
  s.m_dTimePoints = 0.5;
  // Shown as 197, cut like the partial sums.
  s.m_dTotal = 197.9;
  s.m_iNbQuests = 5;
  // The main quest counts are left unset, so the percentage comes from this one: (5 - 2) / 15 = 20
  // %.
  s.m_iNbSecondaryQuests = 5;
  // 3 zones cleared out of 12 give 25 %.
  s.m_iZoneWithoutFog = 3;
  s.m_iZoneFog = 12;
  // 10 objects give 25 %, so 40 make the whole collection.
  s.m_iNbCollectedObjects = 10;
  s.m_fAverageMoral = 75.f;
  // levelprogress is the mean of these four averages: (1 + 2 + 2 + 3) / 4, written with two
  // decimals as "2.00".
  s.m_fAverageMusic = 1.f;
  s.m_fAverageExploration = 2.f;
  s.m_fAverageNature = 2.f;
  s.m_fAverageScience = 3.f;
  s.m_iNbCharacters = 9;
  s.m_dCumulatedFood = 321.9;
  s.m_dCumulatedFaerie = 77.2;
  s.m_dPlayedTime = 3 * 3600 + 5 * 60;
  // An unfinished record would have its time lines hidden and its statistics title moved.
  s.m_bFinished = true;
  s.m_iTimeBonus = 64;
  // Each language joins the tribe's name to its label and writes a percentage its own way.
  for (const bool bEnglish : {true, false}) {
    SCOPED_TRACE(bEnglish ? "en" : "fr");
    // The table is loaded before the window opens and before kRows is built, so the shown texts
    // and the expected labels come from the same language.
    ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable(bEnglish ? "strings_en.xml"
                                                                                     : "strings_fr.xml"));
    auto percent = [bEnglish](const char* sNumber) { return str(sNumber) + (bEnglish ? "%" : " %"); };
    MGScoreWindow* pWindow = Open();
    ASSERT_NE(pWindow, nullptr);
    // Replaces the profile's own record, which the window shows as it opens.
    pWindow->ShowScore(s);
    struct Row {
      const char* sChild;
      str sText;
    };
    const Row kRows[] = {
        {"tribe_name", bEnglish ? "Tribe: Oak" : "Tribu : Oak"},
        {"scoreprogress", "36"},
        {"scorepopulation", "9"},
        {"scorestatistiques", "150"},
        {"scorefinal", "Score 197 points"},
        {"quetesprogress", percent("20")},
        {"brouillardprogress", percent("25")},
        {"collectionprogress", percent("25")},
        {"moralprogress", MGLabels::Get("very_happy", "")},  // exactly at the very-happy minimum
        {"chimereprogress", MGLabels::Get("no", "")},
        {"levelprogress", "2.00"},
        {"nbcharprogress", "9/12"},
        {"timeprogress", "( " + s.GetPlayedTimeText() + " )"},
        {"efficaciteprogress", percent("64")},
        {"nourritureprogress", "321"},
        {"feerieprogress", "77"},
        {"playedtimeprogress", s.GetPlayedTimeText()},
    };
    for (const Row& row : kRows) EXPECT_EQ(Text(pWindow, row.sChild), row.sText) << row.sChild;
    // Closes this language's window so that the next pass opens a new one under the other string
    // table.
    Wm().DestroyAllWindows();
  }
}

TEST_F(ScoreWindowTest, PercentagesStayWithinZeroAndAHundred) {
  struct Row {
    int iQuests, iSecondary, iWithoutFog, iFog, iObjects;
    int iQuestPercent, iFogPercent, iObjectPercent;
  };
  const Row kRows[] = {
      {0, 7, 3, 0, 0, 0, 0, 0},        // no quest, no fog zone: nothing to divide
      {3, 0, 0, 12, 0, 0, 0, 0},       // fewer secondary quests than the first two counted: not below 0
      {20, 40, 15, 12, 90, 100, 100, 100},  // more than the whole: not above 100
      {5, 17, 6, 12, 20, 100, 50, 50},
  };
  for (const Row& row : kRows) {
    MGScoring s;
    s.m_iNbQuests = row.iQuests;
    s.m_iNbSecondaryQuests = row.iSecondary;
    s.m_iZoneWithoutFog = row.iWithoutFog;
    s.m_iZoneFog = row.iFog;
    s.m_iNbCollectedObjects = row.iObjects;
    // In the first row, 7 secondary quests would give 5 / 15, but a total of 0 quests yields 0. In
    // the second, 0 - 2 is negative and is held at 0; in the third, 38 / 15 is held at 100.
    EXPECT_EQ(MGScoreWindow::QuestPercent(s), row.iQuestPercent) << row.iSecondary;
    EXPECT_EQ(MGScoreWindow::FogPercent(s), row.iFogPercent) << row.iWithoutFog << "/" << row.iFog;
    // 20 objects of 40 give 50; 90 would give 225 and are held at 100.
    EXPECT_EQ(MGScoreWindow::CollectionPercent(s), row.iObjectPercent) << row.iObjects;
  }
  const struct {
    float fMoral;
    const char* sKey;
  } kMoods[] = {{100.f, "very_happy"}, {75.f, "very_happy"}, {74.9f, "happy"}, {40.f, "happy"}, {39.f, "sad"}};
  // Both bounds belong to the better mood: 75 is very happy while 74.9 is only happy, and 40 is
  // happy while 39 is sad. MoodKey gives the label's key, not its translated text.
  for (const auto& mood : kMoods) EXPECT_STREQ(MGScoreWindow::MoodKey(mood.fMoral), mood.sKey) << mood.fMoral;
}

// The quests' percentage counts the level's main quests, as its scoring file gives them: done from the third on, out
// of all from the third on. A level of 17 gives the fifteenths of old; a smaller one reaches 100 % once all are done.
// A scoring file written before the level's counts were kept counts a level of 17.
TEST_F(ScoreWindowTest, TheQuestsPercentageCountsTheLevelsMainQuests) {
  struct Row {
    const char* sWhat;
    int iMain, iMainDone, iSecondary, iPercent;
  };
  // With main counts present the formula is (done - 2) / (main - 2): three of nine give 1 / 7, cut
  // to 14. A level of two leaves nothing to divide by, so it is either 100 or 0. Counts of -1 fall
  // back to the secondary quests over 15.
  const Row kRows[] = {
      {"the sample, nothing done", 9, 0, 0, 0},
      {"the sample, the first two done", 9, 2, 2, 0},
      {"the sample, three done", 9, 3, 3, 14},
      {"the sample, all done", 9, 9, 9, 100},
      {"a level of 17, five done", 17, 5, 5, 20},
      {"a level of 17, all done", 17, 17, 17, 100},
      {"a level of two, both done", 2, 2, 2, 100},
      {"a level of two, one done", 2, 1, 1, 0},
      {"a level of none", 0, 0, 3, 0},
      {"an old file, five done", -1, -1, 5, 20},
      {"an old file, 17 done", -1, -1, 17, 100},
  };
  for (const Row& row : kRows) {
    MGScoring s;
    // Must not be 0, or each row would give 0 whatever its other counts.
    s.m_iNbQuests = 10;
    s.m_iNbMainQuests = row.iMain;
    s.m_iNbMainQuestsCompleted = row.iMainDone;
    s.m_iNbSecondaryQuests = row.iSecondary;
    EXPECT_EQ(MGScoreWindow::QuestPercent(s), row.iPercent) << row.sWhat;
  }
}

TEST_F(ScoreWindowTest, AnUnfinishedGameHidesTheTimeAndLiftsTheStatisticsAndTheStarsAreLitFromTheSecond) {
  MGScoring s;
  s.m_iStars = 3;
  MGScoreWindow* pWindow = Open();
  ASSERT_NE(pWindow, nullptr);
  // The window opened on the profile's record, which has no scoring file here: an unfinished game already.
  const int iLayoutTop = 19 * 25;
  // Read before ShowScore, because that call moves the title again.
  const int iTitleTop = pWindow->GetChildWindow("scorestatistiquestitle", -1)->GetWindowRect().top;
  EXPECT_EQ(iTitleTop, iLayoutTop - MGScoreWindow::kTimeLineHeight);
  pWindow->ShowScore(s);
  for (const char* sName : {"timetitle", "timeprogress", "efficaciteprogress"}) {
    EXPECT_FALSE(pWindow->GetChildWindow(sName, -1)->IsEnabled()) << sName;
  }
  EXPECT_EQ(pWindow->GetChildWindow("scorestatistiquestitle", -1)->GetWindowRect().top,
            iTitleTop - MGScoreWindow::kTimeLineHeight)
      << "each showing of an unfinished record lifts the line";
  struct Star {
    int i;
    bool bLit;
  };
  // With m_iStars at 3, stars 2 and 3 are lit: the number is the last star lit, not how many are,
  // and the first never gets a texture here.
  const Star kStars[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, false}};
  for (const Star& star : kStars) {
    EXPECT_EQ(MGFindChild<TImage>(pWindow, lw::Format("etoile_%d", star.i))->GetTexture() != nullptr, star.bLit)
        << star.i;
  }
}
