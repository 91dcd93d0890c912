// The integrity checks of the two verified data files, and how a failed one ends the program.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sdk/storage/Paths.h"
#include "sdk/storage/TStringTable.h"
#include "tests/game/core/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the integrity checks against a private copy of the data files, so that a test can damage or
// delete one without touching the source tree. SetUp copies the files into a temporary directory
// and makes it the data root, Write replaces one copy, and TearDown puts the build's own roots
// back. A failed check is then followed through its traces: the return value, the failure flag,
// the exit code, the log and the posted quit. The bare comparison is tried separately, on a user
// file and without this fixture.
class DigestTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's directory.
    m_sDataDir = (fs::temp_directory_path() / ("bw-digest-" + std::to_string(::getpid()))).string();
    // Files left by an earlier process with the same id would make the copies below fail, since
    // copy_file refuses an existing target by default.
    fs::remove_all(m_sDataDir);
    fs::create_directories(fs::path(m_sDataDir) / "assets");
    // The real string tables, so that a language can load once the checks pass.
    for (const char* name : {"strings_en.xml", "strings_fr.xml", "strings_ru.xml", "settings.xml"}) {
      const fs::path copy = fs::path(m_sDataDir) / "assets" / name;
      fs::copy_file(fs::path(BW_TEST_DATA_DIR) / "assets" / name, copy);
      // The copy keeps the original's mode: from a read-only checkout it could not be changed by the tests.
      fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
    lw::SetDataRoot(m_sDataDir);
  }

  void TearDown() override {
    // The roots go back before the directory is deleted, so the data root never names a directory
    // that is gone.
    lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
    fs::remove_all(m_sDataDir);
    SettingsTest::TearDown();
  }

  void Write(const char* name, const str& text) {
    // Binary mode keeps the bytes exactly as given, which a digest depends on. The temporary
    // stream closes at the end of the statement, so the file is complete before the next check
    // reads it.
    std::ofstream(fs::path(m_sDataDir) / "assets" / name, std::ios::binary | std::ios::trunc) << text;
  }

  str m_sDataDir;
};

TEST(DigestCompareTest, ComparesTheWholeFileContent) {
  // Known MD5 values: of "abc", and of the empty file.
  const char* const kAbc = "900150983cd24fb0d6963f7d28e17f72";
  const char* const kEmpty = "d41d8cd98f00b204e9800998ecf8427e";
  struct Case {
    const char* pContent;  // null: no file
    const char* pExpected;
    MGDigestResult result;
  };
  // Letter case in the expected digest does not matter, while one changed letter or one added line
  // end in the file does. An empty file is real content with its own digest, unlike an absent one.
  const Case cases[] = {
      {"abc", kAbc, MGDigestResult::MATCH},
      {"abc", "900150983CD24FB0D6963F7D28E17F72", MGDigestResult::MATCH},
      {"", kEmpty, MGDigestResult::MATCH},
      {"abd", kAbc, MGDigestResult::MISMATCH},
      {"abc\n", kAbc, MGDigestResult::MISMATCH},
      {"abc", "900150983cd24fb0", MGDigestResult::MISMATCH},  // a malformed setting never passes
      {"abc", "", MGDigestResult::NOT_SET},
      {nullptr, kAbc, MGDigestResult::MISSING},
  };
  for (const Case& c : cases) {
    // Without this the null case would find the file of the case before it and never report
    // MISSING.
    TFile::DeleteFile("user:digest.bin");
    if (c.pContent) {
      TFile f;
      ASSERT_TRUE(f.Open("user:digest.bin", TFile::kWrite));
      f.Write(c.pContent, static_cast<long>(str(c.pContent).size()));
      ASSERT_TRUE(f.Close());
    }
    EXPECT_EQ(MGCompareFileDigest("user:digest.bin", c.pExpected), c.result)
        << (c.pContent ? c.pContent : "(none)") << " / " << c.pExpected;
  }
  TFile::DeleteFile("user:digest.bin");
}

TEST_F(DigestTest, ShippedFilesMatchTheBuildSettings) {
  // An MD5 digest is 16 bytes, so 32 hexadecimal digits.
  EXPECT_EQ(MGGetExpectedSettingsDigest().size(), 32u);
  EXPECT_EQ(MGGetExpectedStringsDigest().size(), 32u);
  EXPECT_TRUE(CheckSettingsFileDigest());
  EXPECT_TRUE(CheckStringsFileDigest());
  EXPECT_FALSE(MGIsDataFileCheckFailed());
  EXPECT_EQ(m_pPlatform->GetExitCode(), 0);
}

TEST_F(DigestTest, AChangedOrMissingSettingsFileEndsTheProgramWithAReason) {
  struct Case {
    const char* pWhat;
    bool bRemove;
    int iExit;
    const char* pLogged;
  };
  const Case cases[] = {
      {"changed", false, DIGEST_EXIT_MISMATCH, "has been changed or damaged"},
      {"missing", true, DIGEST_EXIT_FILE_ERROR, "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pWhat);
    // The failure flag, the exit code and the log text of one case must not count for the next,
    // hence the reset, the new platform and the log offset taken below.
    MGResetDigestChecks();
    NewPlatform();
    size_t iLogged = ReadLog().size();
    str sSaved;
    // Read before the damage, because the same text is written back at the end of the case. One
    // appended space is enough for the changed case.
    ASSERT_TRUE(TFile::ReadAll("assets/settings.xml", sSaved));
    if (c.bRemove) fs::remove(fs::path(m_sDataDir) / "assets" / "settings.xml");
    else Write("settings.xml", sSaved + " ");

    EXPECT_FALSE(CheckSettingsFileDigest());
    EXPECT_TRUE(MGIsDataFileCheckFailed());
    EXPECT_EQ(m_pPlatform->GetExitCode(), c.iExit);
    str sLog = ReadLog().substr(iLogged);
    EXPECT_NE(sLog.find("assets/settings.xml"), str::npos) << sLog;
    EXPECT_NE(sLog.find(c.pLogged), str::npos) << sLog;
    EXPECT_TRUE(QuitWasPosted());
    // The game is ending: no error box is queued for it.
    EXPECT_EQ(QueuedBoxes(), 0);
    // The next case starts by reading this file. After a removal the write creates it again.
    Write("settings.xml", sSaved);
  }
}

TEST_F(DigestTest, AChangedStringsFileStopsTheLanguageLoadBeforeTheTable) {
  MGSettings* s = Settings();
  ASSERT_TRUE(s->SetLanguage("fr"));
  TStringTable* pTable = m_pPlatform->GetStringTable();
  str sTitle = pTable->GetString("windowtitle");

  // The damaged table is neither the loaded language nor the one asked for next. The string files
  // are checked together, so a bad Russian table also refuses English.
  Write("strings_ru.xml", "<strings lang=\"ru\"></strings>");
  EXPECT_FALSE(s->SetLanguage("en"));
  EXPECT_EQ(s->GetLanguage(), "fr");
  EXPECT_EQ(pTable->GetLanguage(), "fr");
  // The title read before the damage is still there, so the refusal came before the loaded table
  // was cleared or replaced.
  EXPECT_EQ(pTable->GetString("windowtitle"), sTitle);
  EXPECT_EQ(m_pPlatform->GetExitCode(), DIGEST_EXIT_MISMATCH);
  EXPECT_NE(ReadLog().find("assets/strings_ru.xml"), str::npos);
  EXPECT_TRUE(QuitWasPosted());

  // Whatever language is asked for next, the run stays ended.
  EXPECT_FALSE(s->SetLanguage("fr"));
  EXPECT_EQ(s->GetStartLanguage(), "fr");
}

TEST_F(DigestTest, NoConfiguredDigestChecksNothingButSaysSo) {
  // With empty expected digests even a settings file of plain nonsense passes, and the log line is
  // the one sign that nothing was compared.
  MGSetExpectedDigests("", "");
  Write("settings.xml", "anything");
  EXPECT_TRUE(CheckSettingsFileDigest());
  EXPECT_TRUE(CheckStringsFileDigest());
  EXPECT_NE(ReadLog().find("not verified"), str::npos);
  EXPECT_EQ(m_pPlatform->GetExitCode(), 0);
}

} // namespace
