#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "StorageFixture.h"
#include "sdk/storage/TFile.h"

namespace {

class TFileTest : public StorageFixture {
protected:
  static bool WriteText(TFile& f, const std::string& s) {
    return f.Write(s.data(), static_cast<long>(s.size())) == static_cast<long>(s.size());
  }
  // Every file under the user folder, to prove no temp file was left behind.
  std::vector<std::string> UserFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::exists(m_User)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_User, ec)) {
      if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), m_User).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(TFileTest, WriteModesTruncateOrAppend) {
  struct Case {
    int mode;
    const char* expected;
  };
  const Case cases[] = {
      {TFile::kWrite, "new"},
      {TFile::kWriteText, "new"},
      {TFile::kAppend, "oldnew"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Put(m_User / "f.txt", "old");
    TFile f;
    ASSERT_TRUE(f.Open("user:f.txt", c.mode));
    EXPECT_TRUE(f.IsValid());
    EXPECT_TRUE(WriteText(f, "new"));
    EXPECT_EQ(f.Read(nullptr, 0), 0);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(Slurp(m_User / "f.txt"), c.expected);

    ASSERT_TRUE(f.Open("user:f.txt", TFile::kRead));
    EXPECT_EQ(f.Size(), static_cast<long>(std::strlen(c.expected)));
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof(buf)), static_cast<long>(std::strlen(c.expected)));
    EXPECT_STREQ(buf, c.expected);
    EXPECT_EQ(f.Write("x", 1), 0) << "a file opened for reading must not take writes";
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(UserFiles(), std::vector<std::string>{"f.txt"});
  }
}

TEST_F(TFileTest, NewFilesCreateTheUserFolderAndSubFolders) {
  for (int mode : {TFile::kWrite, TFile::kAppend}) {
    std::filesystem::remove_all(m_User);
    TFile f;
    ASSERT_TRUE(f.Open("user:saves/deep/tribe.mgsav", mode)) << mode;
    EXPECT_TRUE(WriteText(f, "x"));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Slurp(m_User / "saves/deep/tribe.mgsav"), "x");
  }
}

TEST_F(TFileTest, DataFolderIsReadOnlyAndPathsCannotEscape) {
  Put(m_Data / "config/a.cfg", "data");
  for (int mode : {TFile::kWrite, TFile::kWriteText, TFile::kAppend}) {
    TFile f;
    EXPECT_FALSE(f.Open("config/a.cfg", mode)) << mode;
    EXPECT_FALSE(f.Open("config/new.cfg", mode)) << mode;
    EXPECT_FALSE(f.IsValid());
  }
  EXPECT_FALSE(TFile::DeleteFile("config/a.cfg"));
  EXPECT_EQ(Slurp(m_Data / "config/a.cfg"), "data");
  EXPECT_FALSE(std::filesystem::exists(m_Data / "config/new.cfg"));
  EXPECT_FALSE(std::filesystem::exists(m_Data / "config/new.cfg.tmp"));

  // A file just outside the user folder that a crafted path would reach.
  Put(m_Base / "outside.txt", "secret");
  const std::vector<std::string> escapes = {"user:../outside.txt", "../outside.txt", "user:sub/../../outside.txt",
                                            (m_Base / "outside.txt").string()};
  for (const std::string& p : escapes) {
    SCOPED_TRACE(p);
    TFile f;
    for (int mode : {TFile::kRead, TFile::kWrite, TFile::kAppend}) EXPECT_FALSE(f.Open(p, mode));
    EXPECT_FALSE(TFile::Exists(p));
    EXPECT_FALSE(TFile::DeleteFile(p));
  }
  EXPECT_EQ(Slurp(m_Base / "outside.txt"), "secret");

  TFile f;
  EXPECT_FALSE(f.Open("user:x.txt", 1)) << "unknown mode";
  EXPECT_FALSE(f.Open("user:x.txt", 5)) << "unknown mode";
}

TEST_F(TFileTest, ExistsAndDeleteCoverBothRootsButOnlyFiles) {
  Put(m_Data / "scripts/a.lua", "1");
  Put(m_User / "tribe0000.mgsav", "2");
  std::filesystem::create_directories(m_User / "folder");

  EXPECT_TRUE(TFile::Exists("scripts/a.lua"));
  EXPECT_TRUE(TFile::Exists("scripts\\a.lua"));
  EXPECT_TRUE(TFile::Exists("user:tribe0000.mgsav"));
  EXPECT_FALSE(TFile::Exists("user:scripts/a.lua"));
  EXPECT_FALSE(TFile::Exists("scripts"));
  EXPECT_FALSE(TFile::Exists("user:folder"));

  TFile f;
  EXPECT_FALSE(f.Open("scripts", TFile::kRead)) << "a folder is not a file";
  EXPECT_FALSE(f.Open("user:folder", TFile::kWrite)) << "a write must not replace a folder";

  EXPECT_FALSE(TFile::DeleteFile("user:folder"));
  EXPECT_TRUE(std::filesystem::is_directory(m_User / "folder"));
  EXPECT_TRUE(TFile::DeleteFile("user:tribe0000.mgsav"));
  EXPECT_FALSE(TFile::Exists("user:tribe0000.mgsav"));
  EXPECT_FALSE(TFile::DeleteFile("user:tribe0000.mgsav"));
}

// A renaming moves a user file onto another user name, replacing it; anything else is refused and changes nothing.
TEST_F(TFileTest, RenamingStaysInTheUserFolderAndReplacesOnlyFiles) {
  Put(m_Data / "scripts/a.lua", "data");
  Put(m_User / "tribe0000.mgsav01", "newer");
  Put(m_User / "tribe0000.mgsav02", "older");
  Put(m_Base / "outside.txt", "secret");
  std::filesystem::create_directories(m_User / "folder");
  struct Case {
    const char* sFrom;
    std::string sTo;
  };
  const Case kRefused[] = {
      {"scripts/a.lua", "user:a.lua"},                     // from the data folder
      {"user:tribe0000.mgsav01", "scripts/b.lua"},         // into the data folder
      {"user:tribe0000.mgsav01", "user:../outside.txt"},   // out of the user folder
      {"user:missing.mgsav", "user:tribe0000.mgsav02"},    // nothing to rename
      {"user:folder", "user:folder2"},                     // a folder
      {"user:tribe0000.mgsav01", "user:folder"},           // over a folder
  };
  for (const Case& c : kRefused) EXPECT_FALSE(TFile::RenameFile(c.sFrom, c.sTo)) << c.sFrom << " -> " << c.sTo;
  EXPECT_EQ(Slurp(m_Data / "scripts/a.lua"), "data");
  EXPECT_EQ(Slurp(m_Base / "outside.txt"), "secret");
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav01"), "newer");

  EXPECT_TRUE(TFile::RenameFile("user:tribe0000.mgsav01", "user:tribe0000.mgsav02"));
  EXPECT_FALSE(TFile::Exists("user:tribe0000.mgsav01"));
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav02"), "newer");
}

// A second name stands for the same bytes until the first name is written again: the replacement takes the first
// name only, and the second keeps what it had.
TEST_F(TFileTest, ASecondNameKeepsTheBytesTheFirstIsReplacedOver) {
  Put(m_Data / "scripts/a.lua", "data");
  Put(m_User / "tribe0000.mgsav", "old village");
  Put(m_User / "tribe0000.mgsav02", "older");
  std::filesystem::create_directories(m_User / "folder");
  struct Case {
    const char* sFrom;
    const char* sTo;
  };
  const Case kRefused[] = {
      {"scripts/a.lua", "user:a.lua"},                         // from the data folder
      {"user:tribe0000.mgsav", "user:../outside.txt"},         // out of the user folder
      {"user:missing.mgsav", "user:tribe0000.mgsav01"},        // nothing to name
      {"user:folder", "user:folder2"},                         // a folder
      {"user:tribe0000.mgsav", "user:tribe0000.mgsav02"},      // a name taken
  };
  for (const Case& c : kRefused) EXPECT_FALSE(TFile::LinkFile(c.sFrom, c.sTo)) << c.sFrom << " -> " << c.sTo;
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav02"), "older");
  EXPECT_FALSE(std::filesystem::exists(m_Base / "outside.txt"));

  ASSERT_TRUE(TFile::LinkFile("user:tribe0000.mgsav", "user:tribe0000.mgsav01"));
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav01"), "old village");
  TFile f;
  ASSERT_TRUE(f.Open("user:tribe0000.mgsav", TFile::kWriteText));
  ASSERT_TRUE(WriteText(f, "new village"));
  // Synced, the new bytes are not yet in place; closed, they are, under the first name only.
  ASSERT_TRUE(f.Sync());
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav"), "old village");
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav"), "new village");
  EXPECT_EQ(Slurp(m_User / "tribe0000.mgsav01"), "old village");
  EXPECT_TRUE(TFile::SyncFolderOf("user:tribe0000.mgsav"));
  EXPECT_FALSE(TFile::SyncFolderOf("scripts/a.lua"));
}

TEST_F(TFileTest, AShortWriteKeepsTheOldFileAndLeavesNoTemp) {
  struct Case {
    const char* name;
    long limit;         // bytes the "disk" takes before it is full
    bool bHadOldFile;
  };
  const Case cases[] = {
      {"full at once, old file", 0, true},
      {"full in the second write, old file", 4, true},
      {"full in the first write, no old file", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_User);
    if (c.bHadOldFile) Put(m_User / "save.mgsav", "previous save");

    TFile::SetWriteLimitForTests(c.limit);
    TFile f;
    ASSERT_TRUE(f.Open("user:save.mgsav", TFile::kWrite));
    long first = f.Write("abcd", 4);
    long second = f.Write("efgh", 4);
    EXPECT_LT(first + second, 8);
    EXPECT_EQ(first + second, c.limit);
    EXPECT_FALSE(f.Close()) << "a save that did not reach the disk whole must not report success";
    TFile::SetWriteLimitForTests(-1);

    if (c.bHadOldFile) {
      EXPECT_EQ(Slurp(m_User / "save.mgsav"), "previous save");
      EXPECT_EQ(UserFiles(), std::vector<std::string>{"save.mgsav"});
    } else {
      EXPECT_EQ(UserFiles(), std::vector<std::string>{});
    }
  }
}

TEST_F(TFileTest, AWriteReplacesTheFileOnlyWhenClosed) {
  Put(m_User / "save.mgsav", "old");
  {
    TFile f;
    ASSERT_TRUE(f.Open("user:save.mgsav", TFile::kWrite));
    EXPECT_TRUE(WriteText(f, "brand new"));
    EXPECT_EQ(f.Size(), 9);
    EXPECT_EQ(Slurp(m_User / "save.mgsav"), "old") << "readers see the old save until the new one is whole";
    // Opening another file on the same object finishes the first one.
    ASSERT_TRUE(f.Open("user:other.txt", TFile::kWrite));
    EXPECT_EQ(Slurp(m_User / "save.mgsav"), "brand new");
    EXPECT_TRUE(WriteText(f, "o"));
  }
  // A replacement never closed was abandoned halfway (its writer stopped at a failure): nothing replaces
  // anything and no temporary file is left.
  EXPECT_FALSE(std::filesystem::exists(m_User / "other.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_User / "other.txt.tmp"));
  Put(m_User / "save.mgsav", "GOOD SAVE WHOLE");
  {
    TFile f;
    ASSERT_TRUE(f.Open("user:save.mgsav", TFile::kWrite));
    EXPECT_TRUE(WriteText(f, "HALF"));
  }
  EXPECT_EQ(Slurp(m_User / "save.mgsav"), "GOOD SAVE WHOLE");
  // Nor one already synced (its writer synced it, then failed before putting it in place).
  {
    TFile f;
    ASSERT_TRUE(f.Open("user:save.mgsav", TFile::kWrite));
    EXPECT_TRUE(WriteText(f, "SYNCED, NEVER CLOSED"));
    EXPECT_TRUE(f.Sync());
  }
  EXPECT_EQ(Slurp(m_User / "save.mgsav"), "GOOD SAVE WHOLE");
}

TEST_F(TFileTest, TwoWritersOfOneFileEachCommitAWholeFile) {
  // Two saves of the same file under way at once (two copies of the game, or two objects of this one) used to
  // share one temporary file: the second truncated what the first was writing and the first committed a torn mix.
  const std::string first(50000, 'A');
  const std::string second = "second writer, short";
  TFile a, b;
  ASSERT_TRUE(a.Open("user:saves/tribe0000.mgsav", TFile::kWrite));
  EXPECT_TRUE(WriteText(a, first.substr(0, 20000)));
  ASSERT_TRUE(b.Open("user:saves/tribe0000.mgsav", TFile::kWrite));
  EXPECT_TRUE(WriteText(b, second));
  EXPECT_TRUE(WriteText(a, first.substr(20000)));

  // Each writer has a temporary file of its own beside the target.
  std::vector<std::string> temps = UserFiles();
  ASSERT_EQ(temps.size(), 2u);
  for (const std::string& t : temps) {
    EXPECT_EQ(t.rfind("saves/tribe0000.mgsav.", 0), 0u) << t;
    EXPECT_EQ(t.substr(t.size() - 16), ".bramblewick-tmp") << t;
  }

  EXPECT_TRUE(a.Close());
  EXPECT_EQ(Slurp(m_User / "saves/tribe0000.mgsav"), first);
  EXPECT_TRUE(b.Close()) << "the second save must land too";
  EXPECT_EQ(Slurp(m_User / "saves/tribe0000.mgsav"), second);
  EXPECT_EQ(UserFiles(), std::vector<std::string>{"saves/tribe0000.mgsav"});
}

TEST_F(TFileTest, StaleTempFilesOfKilledWritesAreRemovedAndNothingElse) {
  const std::vector<std::string> stale = {"prefs.xml.4242.3.bramblewick-tmp",
                                          "saves/tribe0001.mgsav.17.1.bramblewick-tmp"};
  // Another program's temporary files, in a user folder that is a shared one (--user-dir ~), stay.
  const std::vector<std::string> kept = {"prefs.xml", "notes.tmp", "prefs.xml.tmp", "a.1.tmp", "x.12.y.3.tmp",
                                         ".1.2.tmp", "saves/tribe0001.mgsav", "saves/shot.1.2.png",
                                         "editor/draft.txt.4242.3.tmp", "a.1.bramblewick-tmp",
                                         ".1.2.bramblewick-tmp", "x.1.2.bramblewick-tmp.old"};
  for (const std::string& f : stale) Put(m_User / f, "half a file");
  for (const std::string& f : kept) Put(m_User / f, "keep");
  // Links are not followed: a link named like a temp file is not ours to judge, nor is what it points at.
  Put(m_Base / "elsewhere/own.9.9.bramblewick-tmp", "not in the user folder");
  std::filesystem::create_directory_symlink(m_Base / "elsewhere", m_User / "link");

  EXPECT_EQ(TFile::RemoveStaleTempFiles(), static_cast<int>(stale.size()));
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(UserFiles(), expected);
  EXPECT_TRUE(std::filesystem::exists(m_Base / "elsewhere/own.9.9.bramblewick-tmp"));

  // A write's own temporary file has the same shape: a finished write leaves nothing for the next start to find.
  TFile f;
  ASSERT_TRUE(f.Open("user:prefs.xml", TFile::kWrite));
  EXPECT_TRUE(WriteText(f, "new"));
  EXPECT_EQ(TFile::RemoveStaleTempFiles(), 1) << "an unfinished write's file matches the pattern";
  EXPECT_FALSE(f.Close()) << "its temporary file is gone, so the write cannot be committed";
  EXPECT_EQ(Slurp(m_User / "prefs.xml"), "keep");
}

TEST_F(TFileTest, AppendKeepsWhatWasWrittenBeforeTheDiskFilledUp) {
  TFile::SetWriteLimitForTests(6);
  TFile f;
  ASSERT_TRUE(f.Open("user:MG_Errors.log", TFile::kAppend));
  EXPECT_EQ(f.Write("line1\n", 6), 6);
  EXPECT_EQ(f.Write("line2\n", 6), 0);
  f.Close();
  TFile::SetWriteLimitForTests(-1);
  EXPECT_EQ(Slurp(m_User / "MG_Errors.log"), "line1\n");
}

TEST_F(TFileTest, ReadAllReadsWholeFilesFromEitherRoot) {
  std::string big(100000, 'x');
  big[12345] = '\0';
  Put(m_Data / "big.bin", big);
  Put(m_User / "u.txt", "user text");
  str out = "keep";
  ASSERT_TRUE(TFile::ReadAll("big.bin", out));
  EXPECT_EQ(out, big);
  ASSERT_TRUE(TFile::ReadAll("user:u.txt", out));
  EXPECT_EQ(out, "user text");
  out = "keep";
  EXPECT_FALSE(TFile::ReadAll("missing.txt", out));
  EXPECT_EQ(out, "keep");
}

// A link placed in the player's folder must not lead a read (a script compiled and run) or a write outside it,
// whether the link is the file itself or a folder on the way.
TEST_F(TFileTest, UserPathsNeverFollowSymbolicLinks) {
  Put(m_Base / "system/passwd", "root:x:0:0");
  Put(m_User / "real/ok.lua", "fine");
  std::filesystem::create_symlink(m_Base / "system/passwd", m_User / "save.lua");
  std::filesystem::create_symlink(m_Base / "system/gone", m_User / "dangling.log");
  std::filesystem::create_directory_symlink(m_Base / "system", m_User / "linked");
  std::filesystem::create_symlink(m_User / "real/ok.lua", m_User / "inside.lua"); // even one pointing inside

  for (const char* path : {"user:save.lua", "user:linked/passwd", "user:inside.lua", "user:dangling.log"}) {
    SCOPED_TRACE(path);
    TFile f;
    for (int mode : {TFile::kRead, TFile::kWrite, TFile::kWriteText, TFile::kAppend}) {
      EXPECT_FALSE(f.Open(path, mode)) << mode;
      EXPECT_FALSE(f.IsValid());
    }
    str out = "keep";
    EXPECT_FALSE(TFile::ReadAll(path, out));
    EXPECT_EQ(out, "keep");
    EXPECT_FALSE(TFile::Exists(path));
  }
  EXPECT_EQ(Slurp(m_Base / "system/passwd"), "root:x:0:0");
  EXPECT_FALSE(std::filesystem::exists(m_Base / "system/gone"));
  EXPECT_FALSE(std::filesystem::exists(m_Base / "system/passwd.tmp"));

  // Regular files and real folders are untouched by the check.
  str out;
  EXPECT_TRUE(TFile::ReadAll("user:real/ok.lua", out));
  EXPECT_EQ(out, "fine");
  EXPECT_TRUE(TFile::Exists("user:real/ok.lua"));
  TFile f;
  ASSERT_TRUE(f.Open("user:real/new/more.txt", TFile::kAppend));
  EXPECT_TRUE(f.Close());
}

class GetNextFileTest : public StorageFixture {
protected:
  void SetUp() override {
    StorageFixture::SetUp();
    for (const char* f : {"pkg/b.lua", "pkg/a.lua", "pkg/B.lua", "pkg/sub.lua", "pkg/sub/z.lua",
                          "pkg/sub/deeper/y.lua", "pkg/a/inner.lua"}) {
      Put(m_Data / f, f);
    }
    std::filesystem::create_directories(m_Data / "pkg/empty");
    std::filesystem::create_directories(m_Base / "elsewhere");
    Put(m_Base / "elsewhere/outside.lua", "x");
    std::filesystem::create_directory_symlink(m_Base / "elsewhere", m_Data / "pkg/link");
  }

  static std::vector<str> Walk(const str& folder, bool recursive) {
    std::vector<str> out;
    str cursor;
    while (TFile::GetNextFile(folder, cursor, recursive)) {
      out.push_back(cursor);
      if (out.size() > 100) break; // a cursor that never advances must fail the test, not hang it
    }
    return out;
  }
};

TEST_F(GetNextFileTest, WalksSortedFilesDepthFirst) {
  struct Case {
    const char* folder;
    bool recursive;
    std::vector<str> expected;
  };
  const std::vector<Case> cases = {
      {"pkg", false, {"pkg/B.lua", "pkg/a.lua", "pkg/b.lua", "pkg/sub.lua"}},
      {"pkg/", false, {"pkg/B.lua", "pkg/a.lua", "pkg/b.lua", "pkg/sub.lua"}},
      {"pkg", true,
       {"pkg/B.lua", "pkg/a/inner.lua", "pkg/a.lua", "pkg/b.lua", "pkg/sub/deeper/y.lua", "pkg/sub/z.lua",
        "pkg/sub.lua"}},
      {"pkg/sub", true, {"pkg/sub/deeper/y.lua", "pkg/sub/z.lua"}},
      {"pkg/empty", true, {}},
      {"missing", true, {}},
      {"../data/pkg", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.recursive ? " recursive" : ""));
    EXPECT_EQ(Walk(c.folder, c.recursive), c.expected);
    EXPECT_EQ(TFile::ListFiles(c.folder, c.recursive), c.expected);
  }
}

TEST_F(GetNextFileTest, ContinuesAfterACursorWhoseFileWasRemoved) {
  str cursor = "pkg/a.lua";
  std::filesystem::remove(m_Data / "pkg/a.lua");
  ASSERT_TRUE(TFile::GetNextFile("pkg", cursor, false));
  EXPECT_EQ(cursor, "pkg/b.lua");

  cursor = "pkg/sub.lua";
  EXPECT_FALSE(TFile::GetNextFile("pkg", cursor, false)) << "the walk ends after the last file";
  cursor = "other/a.lua";
  EXPECT_FALSE(TFile::GetNextFile("pkg", cursor, false)) << "a cursor from another folder";
}

TEST_F(GetNextFileTest, InterleavedWalksAndRestartsKeepTheirPlace) {
  std::vector<str> top, sub;
  str cTop, cSub;
  bool bTop = true, bSub = true;
  while (bTop || bSub) {
    if (bTop && (bTop = TFile::GetNextFile("pkg", cTop, false))) top.push_back(cTop);
    if (bSub && (bSub = TFile::GetNextFile("pkg/sub", cSub, true))) sub.push_back(cSub);
    ASSERT_LT(top.size() + sub.size(), 100u);
  }
  EXPECT_EQ(top, TFile::ListFiles("pkg", false));
  EXPECT_EQ(sub, TFile::ListFiles("pkg/sub", true));

  str cursor;
  ASSERT_TRUE(TFile::GetNextFile("pkg", cursor, false));
  ASSERT_TRUE(TFile::GetNextFile("pkg", cursor, false));
  cursor.clear();
  ASSERT_TRUE(TFile::GetNextFile("pkg", cursor, false));
  EXPECT_EQ(cursor, "pkg/B.lua") << "an empty cursor starts the walk again";
  ASSERT_TRUE(TFile::GetNextFile("pkg", cursor, true));
  EXPECT_EQ(cursor, "pkg/a/inner.lua") << "the same cursor in a recursive walk goes into sub-folders";
}

// The game reads its hand-written data with the files the build made laid over it: a name is the top folder's file
// where both have one, a listing holds every name once, and a folder only one of them has is found as well.
TEST_F(GetNextFileTest, LaidOverDataFoldersReadTheTopFileAndListEveryNameOnce) {
  const std::filesystem::path top = m_Base / "made";
  Put(top / "pkg/a.lua", "top");
  Put(top / "pkg/made.png", "png");
  Put(top / "pictures/only/here.png", "png");
  lw::SetDataRoots({top.string(), m_Data.string()});

  str text;
  ASSERT_TRUE(TFile::ReadAll("pkg/a.lua", text));
  EXPECT_EQ(text, "top");
  ASSERT_TRUE(TFile::ReadAll("pkg/b.lua", text));
  EXPECT_EQ(text, "pkg/b.lua");
  EXPECT_TRUE(TFile::Exists("pictures/only/here.png"));
  EXPECT_FALSE(TFile::Exists("pkg/none.lua"));
  EXPECT_EQ(Walk("pkg", false),
            (std::vector<str>{"pkg/B.lua", "pkg/a.lua", "pkg/b.lua", "pkg/made.png", "pkg/sub.lua"}));
  EXPECT_EQ(TFile::ListFiles("pictures", true), std::vector<str>{"pictures/only/here.png"});
  EXPECT_EQ(TFile::ListFiles("pkg/sub", false), std::vector<str>{"pkg/sub/z.lua"});

  TFile file;
  EXPECT_FALSE(file.Open("pkg/a.lua", TFile::kWrite)) << "every data folder stays read-only";
}

TEST_F(GetNextFileTest, ListsUserFolders) {
  Put(m_User / "saves/t1.mgsav", "1");
  Put(m_User / "saves/t0.mgsav", "0");
  EXPECT_EQ(Walk("user:saves", false), (std::vector<str>{"user:saves/t0.mgsav", "user:saves/t1.mgsav"}));
}

} // namespace
