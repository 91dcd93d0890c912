// The save writer over the sample village: the file as a whole, its saved variables, both files or neither when
// anything fails, the backups, and a village that comes back from its save as it was saved.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "game/core/MGSettings.h"
#include "game/script/MGSaveWriter.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/TWallClock.h"
#include "sdk/storage/TFile.h"
#include "tests/game/script/SampleVillageFixture.h"

namespace {

// 14 December 2026, noon (local time): every date of a save made under it.
std::time_t FixedNoon() {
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

void WriteText(const str& sPath, const str& sText) {
  TFile file;
  ASSERT_TRUE(file.Open(sPath, TFile::kWrite));
  ASSERT_EQ(file.Write(sText.data(), static_cast<long>(sText.size())), static_cast<long>(sText.size()));
  ASSERT_TRUE(file.Close());
}

// The temporary files writers leave beside their targets.
int CountTemporaryFiles() {
  int iCount = 0;
  for (const str& sFile : TFile::ListFiles("user:", false)) iCount += sFile.find("bramblewick-tmp") != str::npos;
  return iCount;
}

class SaveWriterTest : public SampleVillageTest {
 protected:
  void SetUp() override {
    lw::SetWallClock(FixedNoon());
    ASSERT_NO_FATAL_FAILURE(SampleVillageTest::SetUp());
    m_sSave = Settings()->GetSaveFileName();
    m_sScoring = Settings()->GetScoringFileName();
    RemoveFiles();
  }
  void TearDown() override {
    TFile::SetWriteLimitForTests(-1);
    RemoveFiles();
    lw::ResetWallClock();
    SampleVillageTest::TearDown();
  }
  void RemoveFiles() {
    TFile::DeleteFile(m_sSave);
    TFile::DeleteFile(m_sScoring);
    for (int i = 1; i <= 9; ++i) TFile::DeleteFile(m_sSave + "0" + std::to_string(i));
  }
  ErrorCodeID Save() { return MGSaveWriter::Get().Save(); }
  str Backup(int i) const { return m_sSave + "0" + std::to_string(i); }

  str m_sSave;
  str m_sScoring;
};

TEST_F(SaveWriterTest, TheFileFramesTheRecordAndTheBlocksInTheirOrder) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sSave = ReadText(m_sSave);

  EXPECT_EQ(sSave.rfind("DebugOut( \"SAVE : loading the file saved on 14.12.2026, 12:00:00 (file : " + m_sSave +
                            ")\" );\n\nGameInfos\n{\nsave_format = 1,\ndate = \"12/14/26|12:00:00\",\n",
                        0),
            0u)
      << sSave.substr(0, 300);
  // The traps of the record's spelling, as the loader has always read them.
  for (const char* sLine : {"\nselected_quest_tol = \"\", \n", "\nrecolt_quest =\"", "\nin_linear_tutorial = false,\n",
                            "\nfinished = false,\n", "\nplayed_time = 0.000000,\n", "}\n--#############--\n"}) {
    EXPECT_NE(sSave.find(sLine), str::npos) << sLine;
  }
  // The blocks in the writer's order: villagers, the dog, the other creatures, the sage, then the world's objects.
  size_t uLast = sSave.find("--#############--");
  for (const char* sBlock : {"\nCharacter\n{\n", "\nLabrador\n{\n", "\nSage\n{\n", "\nSource\n{\n"}) {
    const size_t uAt = sSave.find(sBlock, uLast);
    ASSERT_NE(uAt, str::npos) << sBlock;
    uLast = uAt;
  }
  // A villager's block ends with the type word of its kind.
  EXPECT_NE(sSave.find("gauge = "), str::npos);
  EXPECT_NE(sSave.find("metiers =\n{\nnature =\n{\nlevel = "), str::npos);
  EXPECT_TRUE(sSave.find("type = \"dryade\",\n}\n") != str::npos || sSave.find("type = \"pixie\",\n}\n") != str::npos ||
              sSave.find("type = \"gnome\",\n}\n") != str::npos || sSave.find("type = \"farfadet\",\n}\n") != str::npos);

  const str sScoring = ReadText(m_sScoring);
  EXPECT_EQ(sScoring.rfind("played_time = 0.000000;\ncumulated_faerie = ", 0), 0u) << sScoring;
  EXPECT_NE(sScoring.find("\nhave_chimere = \"false\";\n"), str::npos) << sScoring;
  EXPECT_NE(sScoring.find("\nfinished = \"false\";\n"), str::npos) << sScoring;
  EXPECT_EQ(CountTemporaryFiles(), 0);
}

TEST_F(SaveWriterTest, SavedVariablesAreWrittenByTheirTypeCode) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  struct Case {
    const char* sSetup;
    const char* sExpected;
  };
  const Case kCases[] = {
      {"v = 3.7 tab_saved_variables = { v = 0 }", "\nv = 3,\n}\n"},
      {"v = 3.7 tab_saved_variables = { v = 1 }", "\nv = 3.700000,\n}\n"},
      {"v = 'a \"b\" \\\\ c\\nd' tab_saved_variables = { v = 2 }", "\nv = \"a \\\"b\\\" \\\\ c\\nd\",\n}\n"},
      // A name that is no Lua name is written as a quoted key, which the record reads the same.
      {"_G['end'] = 4 tab_saved_variables = { ['end'] = 0 }", "\n[\"end\"] = 4,\n}\n"},
      {"_G['my-var'] = 5 tab_saved_variables = { ['my-var'] = 0 }", "\n[\"my-var\"] = 5,\n}\n"},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(Script()->DoLuaString(c.sSetup)) << c.sSetup;
    ASSERT_EQ(Save(), 0) << c.sSetup << ReadLog();
    const str sSave = ReadText(m_sSave);
    EXPECT_NE(sSave.find(c.sExpected), str::npos) << c.sSetup << "\n" << sSave.substr(0, 3000);
  }
}

// Whatever fails, the save and the scoring file stay as they were, and no temporary file is left behind.
TEST_F(SaveWriterTest, AFailedSaveLeavesBothFilesAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sOldSave = ReadText(m_sSave);
  const str sOldScoring = ReadText(m_sScoring);
  ASSERT_GT(sOldSave.size(), 2000u);

  struct Case {
    const char* sWhat;
    const char* sSetup;
    long lWriteLimit;
  };
  const Case kCases[] = {
      {"no saved variables", "tab_saved_variables = nil", -1},
      {"a type code out of range", "tab_saved_variables = { v = 3 }", -1},
      {"a disk full in the header", "", 10},
      {"a disk full in the record", "", 900},
      {"a disk full among the blocks", "", static_cast<long>(sOldSave.size()) / 2},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(Script()->DoLuaString(str("tab_saved_variables = { v = 0 } v = 1 ") + c.sSetup)) << c.sWhat;
    // A change that a successful save would have written.
    m_pGame->GainFaerie(1.0);
    TFile::SetWriteLimitForTests(c.lWriteLimit);
    EXPECT_EQ(Save(), 1) << c.sWhat;
    TFile::SetWriteLimitForTests(-1);
    EXPECT_EQ(ReadText(m_sSave), sOldSave) << c.sWhat;
    EXPECT_EQ(ReadText(m_sScoring), sOldScoring) << c.sWhat;
    EXPECT_EQ(CountTemporaryFiles(), 0) << c.sWhat;
  }
  ReadLog();
}

TEST_F(SaveWriterTest, NothingIsWrittenBeforeTheGameIsLoadedNorInTheLinearTutorial) {
  // The level is not loaded yet: the world is not the player's village.
  EXPECT_EQ(Save(), 1);
  EXPECT_FALSE(TFile::Exists(m_sSave));
  EXPECT_NE(ReadLog().find("has not finished loading"), str::npos);

  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  m_pGame->SetInLinearTutorial(true);
  EXPECT_EQ(Save(), 0);
  EXPECT_FALSE(TFile::Exists(m_sSave));
  EXPECT_FALSE(TFile::Exists(m_sScoring));
}

TEST_F(SaveWriterTest, OnlyTheNamesAProfileIsGivenAreWritten) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  const str kNames[] = {"user:../tribe0000.mgsav", "user:prefs.xml", "user:tribe0000.mgsav/x", "data:tribe0000.mgsav"};
  for (const str& sName : kNames) {
    EXPECT_FALSE(MGSettings::IsProfileSaveFileName(sName)) << sName;
    EXPECT_FALSE(MGSettings::IsProfileScoringFileName(sName)) << sName;
  }
  EXPECT_TRUE(MGSettings::IsProfileSaveFileName("user:tribe00012.mgsav"));
  EXPECT_TRUE(MGSettings::IsProfileScoringFileName("user:score0003.mgsav"));
  EXPECT_FALSE(MGSettings::IsProfileScoringFileName("user:tribe0003.mgsav"));
}

TEST_F(SaveWriterTest, BackupsRotateWithTheNewestFirst) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  // Nothing to copy: no file appears.
  EXPECT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0);
  EXPECT_FALSE(TFile::Exists(m_sSave + "01"));
  for (int i = 1; i <= 11; ++i) {
    WriteText(m_sSave, "save " + std::to_string(i));
    ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  }
  // Save 11 is the newest copy, save 3 the oldest kept.
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(ReadText(m_sSave + "0" + std::to_string(i)), "save " + std::to_string(12 - i));
  EXPECT_FALSE(TFile::Exists(m_sSave + "010"));
}

// A new game started over a saved village keeps the old save as the newest backup at its first save.
TEST_F(SaveWriterTest, StartingOverKeepsTheOldVillageAmongTheBackups) {
  WriteText(m_sSave, "the old village");
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave + "01"), "the old village");
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_FALSE(TFile::Exists(m_sSave + "02"));
}

// The autosave rotates before it saves: the first one of a new game keeps the old village once, not twice.
TEST_F(SaveWriterTest, TheFirstAutosaveOfANewGameRotatesOnce) {
  WriteText(m_sSave, "the old village");
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave + "01"), "the old village");
  EXPECT_FALSE(TFile::Exists(m_sSave + "02"));
}

// A save that fails moves no backup: the save and its nine copies stay as they were, whether the autosave asked for
// the rotation or a new game started over a saved village does it at its first save. Once a save goes through, the
// rotation comes, once.
TEST_F(SaveWriterTest, AFailedSaveMovesNoBackup) {
  struct Case {
    const char* sWhat;
    bool bAutosave;
    const char* sSetup;
    long lWriteLimit;
  };
  const Case kCases[] = {
      {"the autosave on a full disk", true, "", 900},
      {"the autosave without saved variables", true, "tab_saved_variables = nil", -1},
      {"the first save over an old village on a full disk", false, "", 900},
      {"the first save over an old village without saved variables", false, "tab_saved_variables = nil", -1},
  };
  for (const Case& c : kCases) {
    RemoveFiles();
    WriteText(m_sSave, "the old village");
    for (int i = 1; i <= 9; ++i) WriteText(Backup(i), "backup " + std::to_string(i));
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    auto SaveAsAsked = [&c] {
      return c.bAutosave ? MGSaveWriter::Get().SaveRotatingBackups() : MGSaveWriter::Get().Save();
    };
    ASSERT_TRUE(Script()->DoLuaString(str("kept_saved_variables = tab_saved_variables ") + c.sSetup)) << c.sWhat;
    TFile::SetWriteLimitForTests(c.lWriteLimit);
    EXPECT_EQ(SaveAsAsked(), 1) << c.sWhat;
    TFile::SetWriteLimitForTests(-1);
    EXPECT_EQ(ReadText(m_sSave), "the old village") << c.sWhat;
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(ReadText(Backup(i)), "backup " + std::to_string(i)) << c.sWhat << " " << i;
    EXPECT_EQ(CountTemporaryFiles(), 0) << c.sWhat;

    ASSERT_TRUE(Script()->DoLuaString("tab_saved_variables = kept_saved_variables")) << c.sWhat;
    ASSERT_EQ(SaveAsAsked(), 0) << c.sWhat << ReadLog();
    EXPECT_EQ(ReadText(Backup(1)), "the old village") << c.sWhat;
    EXPECT_EQ(ReadText(Backup(2)), "backup 1") << c.sWhat;
    EXPECT_EQ(ReadText(Backup(9)), "backup 8") << c.sWhat;
    EXPECT_GT(ReadText(m_sSave).size(), 2000u) << c.sWhat;
  }
  ReadLog();
}

// The newest backup is the save the new one replaced, whole, and stays so when the save file is written again.
TEST_F(SaveWriterTest, TheNewestBackupKeepsTheReplacedSave) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  m_pGame->GainFaerie(3.0);
  ASSERT_EQ(MGSaveWriter::Get().SaveRotatingBackups(), 0) << ReadLog();
  const str sSecond = ReadText(m_sSave);
  ASSERT_NE(sSecond, sFirst);
  EXPECT_EQ(ReadText(Backup(1)), sFirst);
  m_pGame->GainFaerie(3.0);
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(Backup(1)), sFirst);
  EXPECT_FALSE(TFile::Exists(Backup(2)));

  // Rotations with no save between them: the numbers they make hold the same save, and none fails.
  const str sThird = ReadText(m_sSave);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MGSaveWriter::Get().BackupSaveFiles(), 0) << ReadLog();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ReadText(Backup(i)), sThird) << i;
  EXPECT_EQ(ReadText(Backup(4)), sFirst);
  EXPECT_EQ(ReadText(m_sSave), sThird);
}

// A game started with no profile chosen (never through the menu, which asks for one first) keeps its village under
// a profile made for it, where the menu's "Continue" looks; another profile's save is not touched.
TEST_F(SaveWriterTest, AGameWithoutAProfileIsSavedUnderANewOne) {
  struct Case {
    const char* sWhat;
    bool bNoProfileAtAll;
    int iTribesAfter;
  };
  const Case kCases[] = {{"profiles, none chosen", false, 2}, {"no profile at all", true, 1}};
  for (const Case& c : kCases) {
    RemoveFiles();
    if (c.bNoProfileAtAll) {
      Settings()->DeleteTribe(0);
      ASSERT_EQ(Settings()->GetNumTribes(), 0) << c.sWhat;
    } else {
      WriteText(m_sSave, "another tribe's village");
      Settings()->SetCurrentTribe(-1);
    }
    NewGame();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    ASSERT_EQ(Save(), 0) << c.sWhat << ReadLog();
    EXPECT_NE(ReadLog().find("no profile was chosen"), str::npos) << c.sWhat;
    EXPECT_EQ(Settings()->GetNumTribes(), c.iTribesAfter) << c.sWhat;
    EXPECT_EQ(Settings()->GetCurrentTribe(), c.iTribesAfter - 1) << c.sWhat;
    EXPECT_FALSE(Settings()->GetCurrentTribeName().empty()) << c.sWhat;
    EXPECT_TRUE(Settings()->IsCurrentSaveFileExist()) << c.sWhat;
    const str sSaved = ReadText(Settings()->GetSaveFileName());
    if (!c.bNoProfileAtAll) {
      EXPECT_EQ(ReadText(m_sSave), "another tribe's village") << c.sWhat;
    }

    // Continued, the village comes back from there.
    NewGame();
    g_bContinue = true;
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
    ASSERT_EQ(Save(), 0) << c.sWhat << ReadLog();
    EXPECT_EQ(ReadText(Settings()->GetSaveFileName()), sSaved) << c.sWhat;
    g_bContinue = false;
    for (int i = Settings()->GetNumTribes() - 1; i >= 0; --i) Settings()->DeleteTribe(i);
    Settings()->CreateNewTribe("Villagers");
    m_sSave = Settings()->GetSaveFileName();
    m_sScoring = Settings()->GetScoringFileName();
  }
}

// The village saved, loaded again through the game's own loading, and saved again: the same bytes.
TEST_F(SaveWriterTest, ASavedVillageComesBackAndSavesTheSame) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  const str sFirstScoring = ReadText(m_sScoring);

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave), sFirst);
  EXPECT_EQ(ReadText(m_sScoring), sFirstScoring);
}

// Without a panel open, the panel's messages a save gave back wait with the game and are written back unchanged,
// through a load and a save again.
TEST_F(SaveWriterTest, WithoutAPanelTheSavedMessagesAreWrittenBackUnchanged) {
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave).find("InformationWindows"), str::npos);
  EXPECT_NE(ReadLog().find("no information panel"), str::npos);

  const str sBlock =
      "\nInformationWindows\n{\nCurrentInformationWindow = \n{\ntype = 0,\ntext = \"a \\\"b\\\" \\\\ c\\nd\",\n"
      "image = \"img\",\ncallback = \"\",\nquest_name = \"Q01_first_harvest\",\nquest_faerie_gained = 12,\n},\n"
      "NormalInformationWindows = \n{\n},\n}\n";
  ASSERT_TRUE(Script()->DoLuaString(sBlock)) << sBlock;
  ASSERT_EQ(Save(), 0) << ReadLog();
  const str sFirst = ReadText(m_sSave);
  EXPECT_NE(sFirst.find(sBlock), str::npos) << sFirst.substr(sFirst.size() > 2000 ? sFirst.size() - 2000 : 0);

  NewGame();
  g_bContinue = true;
  ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  ASSERT_EQ(Save(), 0) << ReadLog();
  EXPECT_EQ(ReadText(m_sSave), sFirst);
}

} // namespace
