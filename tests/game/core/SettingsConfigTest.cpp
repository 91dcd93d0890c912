// Configuration scripts, game speeds, sound levels and the language.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "sdk/script/TScript.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/storage/TXmlNode.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;

// Exercises the settings with configuration scripts, sound levels and languages, then compares
// what comes back with the preferences, the log, the recording host and the platform's own mixer
// and string table. Tests that need exact scripts call UseDataFiles first, which makes a temporary
// folder the data root, and only then InitConfig, which reads from it. The others work on the
// shipped data. TearDown puts the shipped roots back, so a test's folder never outlives the test.
class SettingsConfigTest : public SettingsTest {
 protected:
  void TearDown() override {
    // The roots are shared by the whole process: without this, later tests would look for their
    // data in the folder removed below.
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    if (!m_sDataDir.empty()) fs::remove_all(m_sDataDir);
    SettingsTest::TearDown();
  }

  // A data folder of the test's own, holding only the files given.
  void UseDataFiles(const std::vector<std::pair<str, str>>& files) {
    // The process id keeps test programs running side by side out of each other's folder. Within
    // one process the same folder is used again.
    m_sDataDir = (fs::temp_directory_path() / ("bw-settings-" + std::to_string(::getpid()))).string();
    // A second call in one test starts from an empty folder, so files of the first call cannot
    // stand in for ones now left out.
    fs::remove_all(m_sDataDir);
    for (const auto& f : files) {
      fs::path p = fs::path(m_sDataDir) / f.first;
      fs::create_directories(p.parent_path());
      // The stream is a temporary, closed at the end of this statement, so the text is on disk
      // before any script is read.
      std::ofstream(p, std::ios::binary) << f.second;
    }
    lw::SetDataRoot(m_sDataDir);
  }

  str m_sDataDir;
};

TEST_F(SettingsConfigTest, ShippedConfigurationRunsAndSetsTheGameSpeeds) {
  MGSettings* s = Settings();
  ASSERT_EQ(s->InitConfig(), 0) << ReadLog();
  EXPECT_EQ(ReadLog(), "");
  int iDefault = s->GetDefaultSpeedIndex();
  // These two checks end the test on failure, because the index is used for a lookup right after.
  ASSERT_GE(iDefault, 0);
  ASSERT_LT(iDefault, MGSettings::kNumTimeSpeeds);
  EXPECT_FLOAT_EQ(s->GetTimeSpeedAt(iDefault), 1.f);
  for (int k = 1; k < MGSettings::kNumTimeSpeeds; ++k) EXPECT_GT(s->GetTimeSpeedAt(k), s->GetTimeSpeedAt(k - 1));
}

TEST_F(SettingsConfigTest, GameSpeedFollowsTheProfileAndReadsBadIndicesAsTheDefault) {
  // The index 1.9 has to be cut down to 1; rounding would give 2. The empty scripts must exist,
  // since a missing one makes InitConfig fail.
  UseDataFiles({{"config/config.cfg", "timespeed0 = 0.5 timespeed1 = 1 timespeed2 = 2 timespeed3 = 4 "
                                      "timespeed4 = 8 defaultspeedindex = 1.9"},
                {"config/sounds.cfg", ""}, {"config/tooltips.cfg", ""}, {"config/characters.cfg", ""},
                {"config/emoticons.cfg", ""}, {"config/bestiary.cfg", ""}});
  MGSettings* s = Settings();
  ASSERT_EQ(s->InitConfig(), 0);
  EXPECT_EQ(s->GetDefaultSpeedIndex(), 1);
  s->CreateNewTribe("A");
  EXPECT_FLOAT_EQ(s->GetTimeSpeed(), 1.f);
  // The scripts name speeds 0 to 4, so 5 is the first index past the end. It and the other bad
  // indices give speed 1, the one at default index 1.
  const std::pair<int, float> cases[] = {{0, 0.5f}, {4, 8.f}, {5, 1.f}, {-1, 1.f}, {1000000, 1.f}};
  for (const auto& c : cases) {
    s->SetTimeFactor(c.first);
    EXPECT_FLOAT_EQ(s->GetTimeSpeed(), c.second) << "index " << c.first;
  }
}

// The default speed is the configuration's, which runs when the first game is prepared: a tribe founded before it
// (on the menu of a first start) stores the default once it is known, never the 0 of a configuration not yet run;
// a speed the tribe chose stays.
TEST_F(SettingsConfigTest, ATribeFoundedBeforeTheConfigurationRanStoresTheDefaultSpeedOnceItIsKnown) {
  // A default of 2 differs both from 0 and from the 3 chosen below, so the stored number tells
  // where it came from.
  UseDataFiles({{"config/config.cfg", "timespeed0 = 0.5 timespeed1 = 1 timespeed2 = 2 timespeed3 = 4 "
                                      "timespeed4 = 8 defaultspeedindex = 2"},
                {"config/sounds.cfg", ""}, {"config/tooltips.cfg", ""}, {"config/characters.cfg", ""},
                {"config/emoticons.cfg", ""}, {"config/bestiary.cfg", ""}});
  MGSettings* s = Settings();
  s->CreateNewTribe("Early");
  s->CreateNewTribe("Chooser");
  // A new tribe becomes the current one, so this choice goes to "Chooser", tribe 1, and "Early" is
  // left without one.
  s->SetTimeFactor(3);
  ASSERT_EQ(s->InitConfig(), 0) << ReadLog();
  s->CreateNewTribe("Late");
  struct Case {
    int iTribe;
    int iStored;
    float fSpeed;
  };
  // Stored index 2 plays at timespeed2 = 2, and index 3 at timespeed3 = 4.
  const Case kCases[] = {{0, 2, 2.f}, {1, 3, 4.f}, {2, 2, 2.f}};
  for (const Case& c : kCases) {
    // The fallback -99 is no valid index, so a value that was never stored cannot pass for a real
    // one.
    EXPECT_EQ(s->GetPrefs()->GetInt("time_factor", -99, c.iTribe), c.iStored) << s->GetTribeName(c.iTribe);
    s->SetCurrentTribe(c.iTribe);
    EXPECT_FLOAT_EQ(s->GetTimeSpeed(), c.fSpeed) << s->GetTribeName(c.iTribe);
  }
  // Another game prepared changes none of them.
  ASSERT_EQ(s->InitConfig(), 0);
  EXPECT_EQ(s->GetPrefs()->GetInt("time_factor", -99, 1), 3);
}

TEST_F(SettingsConfigTest, FirstFailingScriptStopsTheConfiguration) {
  // tooltips.cfg is missing: the scripts after it never run.
  UseDataFiles({{"config/config.cfg", "timespeed0 = 1 ran = { 'config' }"},
                {"config/sounds.cfg", "table.insert(ran, 'sounds')"},
                {"config/characters.cfg", "table.insert(ran, 'characters')"},
                {"config/emoticons.cfg", "table.insert(ran, 'emoticons')"},
                {"config/bestiary.cfg", "table.insert(ran, 'bestiary')"}});
  MGSettings* s = Settings();
  EXPECT_EQ(s->InitConfig(), 1);
  // The first script creates the table and each later one adds its name. Only config and sounds
  // got that far, hence 2; a full run would give 5.
  EXPECT_EQ(EvalNumber("#ran"), 2);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 2 )"), str::npos);
  // The log also quotes the call that failed, as it is written in the source.
  EXPECT_NE(ReadLog().find("\"s->RunScript( sPath )\""), str::npos);

  // A broken first script stops before anything is read from it.
  UseDataFiles({{"config/config.cfg", "timespeed0 = = 1"}});
  // The folder now holds config.cfg alone, and its doubled equals sign is a Lua syntax error.
  EXPECT_EQ(s->InitConfig(), 1);
}

TEST_F(SettingsConfigTest, SoundLevelsReachTheMixerAndStayInRange) {
  MGSettings* s = Settings();
  // Levels are stored in thousandths, so 400 means 0.4. The index -1 stands for the settings
  // shared by all tribes.
  s->GetPrefs()->SetInt("soundlevel", 400, -1, true);
  s->GetPrefs()->SetInt("musiclevel", 5000, -1, true);  // edited by hand, out of range
  s->ApplySoundLevels();
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(0), 0.4f);
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(1000), 0.4f);
  // The stored 5000 would be 5.0 and is held to the upper limit of 1.
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(1001), 1.f);
  EXPECT_FLOAT_EQ(m_Host.GetMasterVolume(), 1.f);
  // The platform's mixer hears the same.
  ASSERT_NE(TSoundManager::GetInstance(), nullptr);
  EXPECT_FLOAT_EQ(TSoundManager::GetInstance()->GetVolume(1000), 0.4f);
  EXPECT_FLOAT_EQ(TSoundManager::GetInstance()->GetVolume(1001), 1.f);

  // A level set while running is stored as well: 0.25 becomes 250.
  s->SetSoundLevel(0.25f);
  EXPECT_EQ(s->GetPrefs()->GetInt("soundlevel", -1, -1), 250);
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(1000), 0.25f);
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(0), 0.4f);  // interface sounds keep their start-up level
  // Below the range the level is held at 0, and the music's sound type follows at once.
  s->SetMusicLevel(-3.f);
  EXPECT_FLOAT_EQ(s->GetMusicLevel(), 0.f);
  EXPECT_FLOAT_EQ(m_Host.GetTypeVolume(1001), 0.f);
  s->SetMusicLevel(0.999f);
  // Neither 998 nor 1000: a level just under full keeps its last thousandth.
  EXPECT_EQ(s->GetPrefs()->GetInt("musiclevel", -1, -1), 999);
}

TEST_F(SettingsConfigTest, MuteTogglesBackAndSurvivesARestart) {
  MGSettings* s = Settings();
  s->ToggleSoundMute();
  EXPECT_EQ(s->GetPrefs()->GetInt("soundoff", -1, -1), 1);
  EXPECT_TRUE(m_Host.IsGameMuted());
  EXPECT_FLOAT_EQ(m_Host.GetMasterVolume(), 0.f);
  EXPECT_FLOAT_EQ(TSoundManager::GetInstance()->GetMasterVolume(), 0.f);

  // Restart destroys the settings object, so the old pointer must be replaced before it is used
  // again.
  s = Restart();
  s->ApplySoundLevels();
  EXPECT_FLOAT_EQ(m_Host.GetMasterVolume(), 0.f);
  // This toggle can only end at 0 if the new object read the stored 1; starting unmuted, it would
  // mute instead.
  s->ToggleSoundMute();
  EXPECT_EQ(s->GetPrefs()->GetInt("soundoff", -1, -1), 0);
  EXPECT_FALSE(m_Host.IsGameMuted());
  EXPECT_FLOAT_EQ(m_Host.GetMasterVolume(), 1.f);
}

TEST_F(SettingsConfigTest, LanguageLoadsItsStringTableAndRefusesOthers) {
  MGSettings* s = Settings();
  TStringTable* pTable = TPlatform::GetInstance()->GetStringTable();
  ASSERT_TRUE(s->SetLanguage("en"));
  str sEnglish = pTable->GetString("windowtitle");
  EXPECT_NE(sEnglish, TStringTable::kMissing);
  // Changing the language closes the open modal windows through the host, once for this call.
  EXPECT_EQ(m_Host.m_iPops, 1);

  ASSERT_TRUE(s->SetLanguage("fr"));
  EXPECT_EQ(s->GetLanguage(), "fr");
  EXPECT_EQ(pTable->GetLanguage(), "fr");
  EXPECT_NE(pTable->GetString("createtribe"), TStringTable::kMissing);

  // Codes are matched exactly, so "EN" is refused although "en" is accepted. A refusal leaves both
  // the settings and the loaded table on French.
  for (const char* bad : {"de", "", "EN", "ru"}) {
    EXPECT_FALSE(s->SetLanguage(bad)) << bad;
    EXPECT_EQ(s->GetLanguage(), "fr");
    EXPECT_EQ(pTable->GetLanguage(), "fr");
  }
  EXPECT_NE(ReadLog().find("ERROR ( ID : 28 )"), str::npos);
  // The refused codes were not stored as the player's choice either.
  EXPECT_EQ(s->GetStartLanguage(), "fr");
}

TEST_F(SettingsConfigTest, StartLanguageIsTheLastChoiceElseTheLocale) {
  MGSettings* s = Settings();
  // With no stored choice and no locale configured, French is the fallback.
  EXPECT_EQ(s->GetStartLanguage(), "fr");
  TPlatform::SetConfig("locale", "en");
  EXPECT_EQ(s->GetStartLanguage(), "en");
  s->GetPrefs()->SetStr("language", "xx", -1, true);  // edited by hand
  // A stored code that is not supported is passed over, and the locale decides again.
  EXPECT_EQ(s->GetStartLanguage(), "en");
  ASSERT_TRUE(s->SetLanguage("fr"));
  // The locale is still "en" here, so a valid choice outranks it.
  EXPECT_EQ(s->GetStartLanguage(), "fr");
}

std::set<str> KeysOf(const str& path) {
  std::set<str> keys;
  TXmlNode doc;
  // An ASSERT cannot be used in a function that returns a value, so a failed parse is recorded and
  // the function goes on.
  EXPECT_TRUE(TXmlNode::ParseFile(path, doc)) << path;
  for (const TXmlNode& s : doc.GetChild("strings").GetChildren()) {
    // Inserting into a set reports whether the key was new. A repeated id is therefore caught
    // here, where comparing the finished sets would hide it.
    EXPECT_TRUE(keys.insert(s.GetAttribute("id")).second) << path << " repeats " << s.GetAttribute("id");
  }
  return keys;
}

TEST_F(SettingsConfigTest, EnglishAndFrenchTablesHoldTheSameKeys) {
  TStringTable en, fr;
  ASSERT_TRUE(en.LoadStringTable("strings_en.xml"));
  ASSERT_TRUE(fr.LoadStringTable("strings_fr.xml"));
  EXPECT_EQ(en.GetLanguage(), "en");
  EXPECT_EQ(fr.GetLanguage(), "fr");
  std::set<str> enKeys = KeysOf("assets/strings_en.xml");
  EXPECT_EQ(enKeys, KeysOf("assets/strings_fr.xml"));
  // Two tables lacking the same key would still compare equal, so these keys are asked for by
  // name.
  for (const char* key : {"windowtitle", "prepare_game", "init_background", "load_level_design", "load_quest_design",
                          "load_init", "load_simulate"}) {
    EXPECT_EQ(enKeys.count(key), 1u) << key;
  }
}

} // namespace
