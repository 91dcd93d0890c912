// Player profiles: file names, renaming, deletion with their files, the current profile, and persistence.
#include <functional>

#include "sdk/core/TLwHiscores.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

// Checks how player profiles are named, numbered, switched, deleted and stored, starting with the
// clean-up of spaces that their names go through. The profile tests create tribes through the
// settings, where each new tribe becomes the current one and later calls act on it. Deleting a
// tribe moves those after it down by one index, while they keep their file names. Several tests
// write preferences directly or call Restart, to see what a new settings object makes of the
// stored values.
TEST(NormalizeSpacesTest, CollapsesInnerRunsAndTrimsEnds) {
  // Only the space character counts: the tab stays where it is, and a name of nothing but spaces
  // ends up empty.
  const std::pair<const char*, const char*> cases[] = {
      {"  Moss   glen  ", "Moss glen"}, {"a b", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {" a  b  c ", "a b c"},
      {"tab\tstays", "tab\tstays"},
  };
  for (const auto& c : cases) {
    // NormalizeSpaces changes its argument in place, so each case works on a copy.
    str s = c.first;
    MGSettings::NormalizeSpaces(s);
    EXPECT_EQ(s, c.second) << "input \"" << c.first << "\"";
  }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SettingsProfilesTest : public SettingsTest {};

TEST_F(SettingsProfilesTest, NewProfilesTakeTheFirstFreeFileNames) {
  MGSettings* s = Settings();
  s->CreateNewTribe("One");
  s->CreateNewTribe("Two");
  s->CreateNewTribe("Three");
  EXPECT_EQ(s->GetSaveFileNameOf(0), "user:tribe0000.mgsav");
  EXPECT_EQ(s->GetSaveFileNameOf(1), "user:tribe0001.mgsav");
  EXPECT_EQ(s->GetSaveFileNameOf(2), "user:tribe0002.mgsav");
  EXPECT_EQ(s->GetScoringFileNameOf(2), "user:score0002.mgsav");

  // The first profile's names come free again once it is gone.
  s->DeleteTribe(0);
  s->CreateNewTribe("Four");
  // "Two" and "Three" moved down to 0 and 1, so "Four" has index 2 but the freed file number 0. An
  // index therefore does not tell the file name.
  EXPECT_EQ(s->GetSaveFileNameOf(2), "user:tribe0000.mgsav");
  EXPECT_EQ(s->GetScoringFileNameOf(2), "user:score0000.mgsav");

  // Numbers past 9 are written after the same "000".
  for (int i = 0; i < 8; ++i) s->CreateNewTribe("More");
  // Three tribes and eight more fill indices 0 to 10. The new ones take file numbers 3 to 10, so
  // the last has 10 for both.
  EXPECT_EQ(s->GetSaveFileNameOf(10), "user:tribe00010.mgsav");
  EXPECT_EQ(s->GetCurrentTribe(), 10);
  EXPECT_EQ(s->GetPrefs()->GetInt("tutoon", -1, 10), 1);
}

TEST_F(SettingsProfilesTest, NamesAreNormalisedExceptByChangeTribeName) {
  MGSettings* s = Settings();
  s->CreateNewTribe("  Moss   glen ");
  EXPECT_EQ(s->GetTribeName(0), "Moss glen");
  EXPECT_EQ(s->GetHiscores()->GetProperty(1), "Moss glen");
  // The name asked about is normalised before the comparison, but a space between words still
  // counts, as the next check shows.
  EXPECT_TRUE(s->IsNameInUse(" Moss  glen"));
  EXPECT_FALSE(s->IsNameInUse("Mossglen"));
  // The current tribe's own name is no other tribe's; another's is.
  EXPECT_FALSE(s->IsNameOfOtherTribe("Moss  glen "));
  // "Fern" is now the current tribe, which turns "Moss glen" into another tribe's name.
  s->CreateNewTribe("Fern");
  EXPECT_TRUE(s->IsNameOfOtherTribe("Moss glen"));
  EXPECT_FALSE(s->IsNameOfOtherTribe("Fern"));
  // The rename below acts on the current tribe, so tribe 0 has to be chosen first.
  s->SetCurrentTribe(0);

  s->ChangeCurrentTribeName(" Fern  hollow ");
  EXPECT_EQ(s->GetCurrentTribeName(), "Fern hollow");
  // This call stores the text as given, so a caller wanting a tidy name must normalise it
  // beforehand.
  s->ChangeTribeName(0, " Fern  hollow ");
  EXPECT_EQ(s->GetTribeName(0), " Fern  hollow ");
}

TEST_F(SettingsProfilesTest, DeletingAProfileRemovesItsFilesAndPicksTheNextCurrent) {
  struct Case {
    int iDeleted;
    int iCurrentAfter;
    const char* pCurrentName;
  };
  // "C" is current before each deletion. In these cases the tribe before the deleted one takes
  // over, wrapping at the start: deleting 0 leads to "C", which has moved from index 2 to 1.
  const Case cases[] = {{0, 1, "C"}, {1, 0, "A"}, {2, 1, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iDeleted);
    // Each case needs an empty start. The stored preferences must be gone before Restart reads
    // them, or the two tribes left by the last case would come back.
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    MGSettings* s = Restart();
    for (const char* name : {"A", "B", "C"}) s->CreateNewTribe(name);
    // The names are fetched before the deletion, because afterwards the same index means another
    // tribe or none.
    str sSave = s->GetSaveFileNameOf(c.iDeleted);
    str sScoring = s->GetScoringFileNameOf(c.iDeleted);
    // Files named after the save with two digits added belong to the profile too; three of them
    // are tried here.
    std::vector<str> files = {sSave, sScoring, sSave + "01", sSave + "05", sSave + "09"};
    for (const str& f : files) WriteUserFile(f, "x");
    // The save of the following tribe, wrapping from 2 to 0, must survive the deletion.
    str sOther = s->GetSaveFileNameOf((c.iDeleted + 1) % 3);
    WriteUserFile(sOther, "kept");

    s->DeleteTribe(c.iDeleted);
    for (const str& f : files) EXPECT_FALSE(TFile::Exists(f)) << f;
    EXPECT_TRUE(TFile::Exists(sOther));
    EXPECT_EQ(s->GetNumTribes(), 2);
    EXPECT_EQ(s->GetCurrentTribe(), c.iCurrentAfter);
    EXPECT_EQ(s->GetCurrentTribeName(), c.pCurrentName);
    // The next case gives its tribes the same file names, so this file must not be left for it to
    // find.
    TFile::DeleteFile(sOther);
  }
}

TEST_F(SettingsProfilesTest, AFileThatCannotBeDeletedKeepsTheProfile) {
  MGSettings* s = Settings();
  s->CreateNewTribe("A");
  s->CreateNewTribe("B");
  // An edited preference names a file of the game's data, which is never deleted.
  s->GetPrefs()->SetStr("scoring", "config/config.cfg", 0, true);
  str sSave = s->GetSaveFileNameOf(0);
  WriteUserFile(sSave, "x");
  // With a game window present, the failure is expected to be reported to it, exactly once.
  m_Host.m_bGameWindow = true;

  s->DeleteTribe(0);
  EXPECT_EQ(s->GetNumTribes(), 2);
  EXPECT_EQ(s->GetTribeName(0), "A");
  EXPECT_FALSE(TFile::Exists(sSave));  // deleted before the failure, as the order goes
  EXPECT_TRUE(TFile::Exists("config/config.cfg"));
  // The log shows the failure at both levels: the delete itself, then the call for the scoring
  // file that contained it.
  EXPECT_NE(ReadLog().find("\"TFile::DeleteFile( sFile )\""), str::npos);
  EXPECT_NE(ReadLog().find("\"DeleteTribeFile( sScoringFile )\""), str::npos);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 15 )"), str::npos);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);

  // An index that names no profile changes nothing.
  s->DeleteTribe(7);
  s->DeleteTribe(-1);
  EXPECT_EQ(s->GetNumTribes(), 2);
  // "B" was created last and is still current, after the failed deletion as well as after the bad
  // indices.
  EXPECT_EQ(s->GetCurrentTribe(), 1);
}

TEST_F(SettingsProfilesTest, CyclingWrapsAroundBothWays) {
  MGSettings* s = Settings();
  s->CreateNewTribe("Only");
  // With a single profile the step wraps onto itself.
  s->CycleCurrentTribe(false);
  EXPECT_EQ(s->GetCurrentTribe(), 0);
  s->CreateNewTribe("Second");
  s->CreateNewTribe("Third");
  ASSERT_EQ(s->GetCurrentTribe(), 2);
  // False steps forward, so index 2 wraps to 0; true steps back, so 0 wraps to 2.
  s->CycleCurrentTribe(false);
  EXPECT_EQ(s->GetCurrentTribe(), 0);
  s->CycleCurrentTribe(true);
  EXPECT_EQ(s->GetCurrentTribe(), 2);
  s->CycleCurrentTribe(true);
  EXPECT_EQ(s->GetCurrentTribe(), 1);

  // The three profiles have indices 0 to 2, so 3 is the first that does not exist.
  s->SetCurrentTribe(3);  // no such profile: nothing changes
  EXPECT_EQ(s->GetCurrentTribe(), 1);
  s->SetCurrentTribe(-7);  // "no profile" is allowed, and always written -1
  EXPECT_EQ(s->GetCurrentTribe(), -1);
  EXPECT_FALSE(s->GetTutoOn());
}

TEST_F(SettingsProfilesTest, TutorialSwitchFollowsTheCurrentProfile) {
  MGSettings* s = Settings();
  // Without a profile the tutorial counts as off; a new profile starts with it on.
  EXPECT_FALSE(s->GetTutoOn());
  s->CreateNewTribe("A");
  EXPECT_TRUE(s->GetTutoOn());
  s->ToggleTuto();
  EXPECT_FALSE(s->GetTutoOn());
  s->CreateNewTribe("B");
  EXPECT_TRUE(s->GetTutoOn());
  s->SetCurrentTribe(0);
  // The switch is kept for each profile: "A" is still off although "B" was created with it on.
  EXPECT_FALSE(s->GetTutoOn());
}

TEST_F(SettingsProfilesTest, ProfilesAndLanguageSurviveARestart) {
  MGSettings* s = Settings();
  s->CreateNewTribe("Fernhollow");
  s->CreateNewTribe("Brambleton");
  // The newest tribe would be current by itself. Choosing the first makes the stored choice
  // visible after the restart, and sends the speed below to tribe 0.
  s->SetCurrentTribe(0);
  s->SetTimeFactor(3);
  ASSERT_TRUE(s->SetLanguage("en"));

  s = Restart();
  EXPECT_EQ(s->GetNumTribes(), 2);
  EXPECT_EQ(s->GetCurrentTribe(), 0);
  EXPECT_EQ(s->GetCurrentTribeName(), "Fernhollow");
  // The score table has to follow the restored profile, not just the settings.
  EXPECT_EQ(s->GetHiscores()->GetProperty(1), "Fernhollow");
  EXPECT_EQ(s->GetPrefs()->GetInt("time_factor", -1, 0), 3);
  EXPECT_EQ(s->GetStartLanguage(), "en");
  ASSERT_TRUE(s->SetLanguage(s->GetStartLanguage()));
  EXPECT_EQ(TPlatform::GetInstance()->GetStringTable()->GetLanguage(), "en");
}

TEST_F(SettingsProfilesTest, AStoredProfilePastTheLastIsTakenAsTheFirst) {
  // With two tribes the last index is 1, so a stored 2 is already too high and becomes 0, while 1
  // is kept. With no tribes the answer is -1, as there is no first one.
  const struct {
    int iTribes;
    int iStored;
    int iExpected;
  } kCases[] = {{2, 5, 0}, {2, 2, 0}, {0, 3, -1}, {2, 1, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.iTribes << " tribes, stored " << c.iStored);
    // Restart keeps the stored preferences, so the loop below first clears the tribes of the case
    // before.
    MGSettings* s = Restart();
    while (s->GetNumTribes() > 0) s->DeleteTribe(0);
    for (int i = 0; i < c.iTribes; ++i) s->CreateNewTribe("Tribe" + std::to_string(i));
    // Written past the settings, and after the tribes exist, because creating one makes it
    // current. The restart then has to deal with the number.
    s->GetPrefs()->SetInt("curuser", c.iStored, -1, true);
    s = Restart();
    EXPECT_EQ(s->GetCurrentTribe(), c.iExpected);
    if (c.iTribes > 1) {
      // The menu's arrows move on from it.
      s->CycleCurrentTribe(false);
      EXPECT_NE(s->GetCurrentTribe(), c.iExpected);
    }
  }
}

TEST_F(SettingsProfilesTest, SaveFileExistenceFollowsTheCurrentProfile) {
  MGSettings* s = Settings();
  s->CreateNewTribe("A");
  s->CreateNewTribe("B");
  WriteUserFile(s->GetSaveFileNameOf(0), "-- save");
  // Only tribe 0 has a save, while "B" is current.
  EXPECT_FALSE(s->IsCurrentSaveFileExist());
  s->SetCurrentTribe(0);
  EXPECT_TRUE(s->IsCurrentSaveFileExist());
  EXPECT_EQ(s->GetSaveFileName(), "user:tribe0000.mgsav");
  EXPECT_EQ(s->GetScoringFileName(), "user:score0000.mgsav");
  // The fixture's TearDown removes only the preferences, so the test clears away its own save.
  TFile::DeleteFile(s->GetSaveFileNameOf(0));
}

// Every animated object reads the game speed every frame, and the settings keep the answer between changes of the
// preferences: each way they change shows at the next read, the answer having been read just before.
TEST_F(SettingsProfilesTest, TheGameSpeedFollowsEveryChangeOfThePreferences) {
  MGSettings* s = Settings();
  const int iDefault = s->GetDefaultSpeedIndex();
  // Three speeds other than the default, each told apart from it and from the others.
  std::vector<int> vOthers;
  for (int i = 0; i < MGSettings::kNumTimeSpeeds; ++i)
    if (i != iDefault) vOthers.push_back(i);
  // The three lookups below need at least this many entries.
  ASSERT_GE(vOthers.size(), 3u);
  const int iFirst = vOthers[0], iSecond = vOthers[1], iThird = vOthers[2];
  s->CreateNewTribe("Fernhollow");
  s->SetTimeFactor(iFirst);
  // Tribe 0 keeps the first speed, and the new current tribe has made no choice yet, which is the
  // state the first step expects.
  s->CreateNewTribe("Brambleton");
  // A second preferences object, so that changes can be made without going through the settings.
  TPrefs other(true);
  struct Step {
    const char* pName;
    std::function<void()> change;
    int iExpected;
  };
  // The steps build on each other and must stay in this order. The last works because deleting
  // user 0 moves "Brambleton" to index 0, and it still holds the second speed set earlier.
  const Step steps[] = {
      {"a new profile plays at the default speed", [] {}, iDefault},
      {"the speed set", [s, iSecond] { s->SetTimeFactor(iSecond); }, iSecond},
      {"the other profile chosen", [s] { s->SetCurrentTribe(0); }, iFirst},
      {"written by another reader of the preferences",
       [&other, iThird] { other.SetInt("time_factor", iThird, 0, false); }, iThird},
      {"an index outside the speeds", [&other] { other.SetInt("time_factor", 99, 0, false); }, iDefault},
      {"the profile deleted, the next one taking its place", [&other] { other.DeleteUser(0); }, iSecond},
  };
  for (const Step& step : steps) {
    step.change();
    // A stored 99 comes back as the default index, so callers never see the bad number.
    EXPECT_EQ(s->GetTimeFactor(), step.iExpected) << step.pName;
    EXPECT_FLOAT_EQ(s->GetTimeSpeed(), s->GetTimeSpeedAt(step.iExpected)) << step.pName;
  }
}

} // namespace
