/*
 * Checks how preference values pass between the store in memory, which TPrefs instances share, and
 * user:prefs.xml on disk. Most tests set values, drop the store with Restart() and read through a
 * new instance, so the answers must come from the file. User index -1 stands for the global
 * section and 0 upward for the profiles. The tests of damaged or unreadable files put the file in
 * place before the instance that loads it, because a store already loaded would hide it.
 */
#include <gtest/gtest.h>

#include <string>

#include "StorageFixture.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/storage/TXmlNode.h"

namespace {

class TPrefsTest : public StorageFixture {
protected:
  // What the game does at start: a new process reads the file again.
  static void Restart() { TPrefs::ResetForTests(); }

  // Appends a profile for each name by writing at the index equal to the current count. The first
  // SetStr() creates the profile and raises the count, so the index is taken once, before it.
  // "tutoon" keeps the index given at creation, which lets a test see that a profile has moved: a
  // 2 read at index 1 was once the third profile.
  static void AddProfiles(TPrefs& prefs, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      int i = prefs.GetNumUsers();
      prefs.SetStr("name", n, i);
      prefs.SetStr("savefilename", std::string("user:") + n + ".mgsav", i);
      prefs.SetInt("tutoon", i, i);
    }
  }
};

TEST_F(TPrefsTest, SurvivesARestartThroughAnyInstance) {
  {
    TPrefs prefs;
    prefs.SetInt("soundlevel", 420);
    prefs.SetInt("curuser", -1, -1);
    prefs.SetStr("locale", "fr");
    AddProfiles(prefs, {"Moss", "Fern"});
    // The newline is the hard part: XML turns a raw one inside an attribute into a space, so it
    // has to be escaped in the file to come back unchanged.
    prefs.SetStr("odd", "a \"quoted\" <tag> & caf\xc3\xa9\nline", 1);
    TPrefs other; // shares the store: sees the values at once
    EXPECT_EQ(other.GetInt("soundlevel", 0), 420);
    EXPECT_EQ(other.GetNumUsers(), 2);
  }
  Restart();
  TPrefs prefs;
  // The defaults differ from the stored values, here 750 against 420, so a lost key cannot pass as
  // a saved one.
  EXPECT_EQ(prefs.GetInt("soundlevel", 750), 420);
  EXPECT_EQ(prefs.GetInt("curuser", 7), -1);
  EXPECT_EQ(prefs.GetStr("locale", "en"), "fr");
  ASSERT_EQ(prefs.GetNumUsers(), 2);
  EXPECT_EQ(prefs.GetStr("name", "", 0), "Moss");
  EXPECT_EQ(prefs.GetStr("name", "", 1), "Fern");
  EXPECT_EQ(prefs.GetStr("savefilename", "", 1), "user:Fern.mgsav");
  EXPECT_EQ(prefs.GetInt("tutoon", -5, 1), 1);
  EXPECT_EQ(prefs.GetStr("odd", "", 1), "a \"quoted\" <tag> & caf\xc3\xa9\nline");
  EXPECT_EQ(prefs.GetStr("name", "none", -1), "none") << "profile keys are not global keys";

  // The file is the documented format.
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseFile("user:prefs.xml", doc));
  TXmlNode root = doc.GetChild("prefs");
  ASSERT_TRUE(root.IsValid());
  auto sections = root.GetChildren();
  // One global section, then one user section for each of the two profiles. The assert stops the
  // test before indexes 0 to 2 are used on a shorter list.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].GetName(), "global");
  EXPECT_EQ(sections[1].GetName(), "user");
  EXPECT_EQ(sections[2].GetName(), "user");
  // The order of entries inside a section is left open, so the loop searches by key. Without the
  // flag, a missing entry would pass unnoticed.
  bool bFound = false;
  for (const TXmlNode& e : sections[0].GetChildren()) {
    if (e.GetAttribute("k") == "soundlevel") {
      bFound = true;
      EXPECT_EQ(e.GetName(), "int");
      EXPECT_EQ(e.GetAttribute("v"), "420");
    }
  }
  EXPECT_TRUE(bFound);
}

TEST_F(TPrefsTest, UnsavedChangesAreLostAndSaveWritesThem) {
  TPrefs prefs;
  prefs.SetInt("soundlevel", 100);
  // With false as the last argument the value changes in memory only. The file keeps the 100 saved
  // by the call before, and that is what the restart brings back.
  prefs.SetInt("soundlevel", 200, -1, false);
  Restart();
  EXPECT_EQ(TPrefs().GetInt("soundlevel", 0), 100);

  TPrefs again;
  again.SetInt("musiclevel", 300, -1, false);
  EXPECT_TRUE(again.Save());
  Restart();
  EXPECT_EQ(TPrefs().GetInt("musiclevel", 0), 300);
}

TEST_F(TPrefsTest, OutOfRangeUsersAreIgnored) {
  TPrefs prefs;
  AddProfiles(prefs, {"Moss"});
  // With one profile, -1 and 0 exist and 1 is the place for a new one, so -2 and 2 are the nearest
  // indexes outside. A write there must neither create a profile nor land in another section.
  for (int user : {-2, 2, 5, 1000}) {
    SCOPED_TRACE(user);
    prefs.SetInt("time_factor", 3, user);
    prefs.SetStr("name", "Ghost", user);
    EXPECT_EQ(prefs.GetNumUsers(), 1);
    EXPECT_EQ(prefs.GetInt("time_factor", -9, user), -9);
    EXPECT_EQ(prefs.GetStr("name", "def", user), "def");
    EXPECT_FALSE(prefs.DeleteUser(user));
  }
  EXPECT_FALSE(prefs.DeleteUser(-1)) << "the global section is not a profile";
  // A write to -2 that was clamped to -1 would show here as 3.
  EXPECT_EQ(prefs.GetInt("time_factor", -9, -1), -9);
  // Setting on the index right after the last profile is how a new profile is made.
  prefs.SetStr("name", "Fern", 1);
  EXPECT_EQ(prefs.GetNumUsers(), 2);
}

TEST_F(TPrefsTest, DeleteUserShiftsLaterProfilesDown) {
  TPrefs prefs;
  AddProfiles(prefs, {"A", "B", "C", "D"});
  // Each index counts in the list as the earlier deletion left it: A B C D becomes A C D, then A
  // C.
  ASSERT_TRUE(prefs.DeleteUser(1));
  ASSERT_TRUE(prefs.DeleteUser(2)); // "D", now at index 2
  ASSERT_EQ(prefs.GetNumUsers(), 2);
  EXPECT_EQ(prefs.GetStr("name", "", 0), "A");
  EXPECT_EQ(prefs.GetStr("name", "", 1), "C");
  EXPECT_EQ(prefs.GetStr("savefilename", "", 1), "user:C.mgsav");
  EXPECT_EQ(prefs.GetInt("tutoon", -1, 1), 2) << "every key moves with its profile";
  EXPECT_EQ(prefs.GetStr("name", "gone", 2), "gone");

  Restart();
  TPrefs after;
  // Save() was not called after the deletions, so a count of 2 shows that DeleteUser() writes the
  // file itself.
  ASSERT_EQ(after.GetNumUsers(), 2);
  EXPECT_EQ(after.GetStr("name", "", 1), "C");
  ASSERT_TRUE(after.DeleteUser(0));
  ASSERT_TRUE(after.DeleteUser(0));
  EXPECT_EQ(after.GetNumUsers(), 0);
}

TEST_F(TPrefsTest, IntAndStringEntriesReadAcross) {
  TPrefs prefs;
  prefs.SetInt("n", -12);
  prefs.SetStr("s_num", "34");
  prefs.SetStr("s_text", "34abc");
  prefs.SetStr("s_empty", "");
  EXPECT_EQ(prefs.GetStr("n", ""), "-12");
  EXPECT_EQ(prefs.GetInt("s_num", 0), 34);
  // A leading number is not enough: "34abc" gives the default 7, not 34.
  EXPECT_EQ(prefs.GetInt("s_text", 7), 7);
  EXPECT_EQ(prefs.GetInt("s_empty", 7), 7);
  EXPECT_EQ(prefs.GetStr("s_empty", "def"), "") << "a stored empty text is a value, not a missing key";
}

TEST_F(TPrefsTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
  // Held as std::string because the last text begins with a zero byte. Its length of 9, two
  // control bytes and seven letters, is given by hand; taken as a C string it would end at once
  // and repeat the empty case.
  const std::string contents[] = {
      "<prefs><global><int k=\"soundlevel\" v=\"1\"/>", // cut off in the middle
      "<settings/>",                                     // another document
      "",                                                // empty file
      std::string("\x00\x01garbage", 9),
  };
  for (const std::string& text : contents) {
    SCOPED_TRACE(text);
    Restart();
    // Also removes the prefs.xml.bad of the round before; otherwise this round's file would be set
    // aside under a numbered name.
    std::filesystem::remove_all(m_User);
    Put(m_User / "prefs.xml", text);
    TPrefs prefs;
    EXPECT_EQ(prefs.GetNumUsers(), 0);
    EXPECT_EQ(prefs.GetInt("soundlevel", 750), 750);
    EXPECT_EQ(Slurp(m_User / "prefs.xml.bad"), text);
    EXPECT_FALSE(std::filesystem::exists(m_User / "prefs.xml"));

    prefs.SetInt("soundlevel", 5);
    Restart();
    EXPECT_EQ(TPrefs().GetInt("soundlevel", 750), 5) << "the next save starts a good file";
  }
}

TEST_F(TPrefsTest, AnEarlierSetAsideFileIsNeverOverwritten) {
  Put(m_User / "prefs.xml.bad", "oldest");
  for (const char* text : {"junk one", "junk two"}) {
    Restart();
    Put(m_User / "prefs.xml", text);
    EXPECT_EQ(TPrefs().GetNumUsers(), 0);
  }
  // The plain name is taken from the start, so the first round moves its file to bad1, and the
  // second, finding that taken too, to bad2.
  EXPECT_EQ(Slurp(m_User / "prefs.xml.bad"), "oldest");
  EXPECT_EQ(Slurp(m_User / "prefs.xml.bad1"), "junk one");
  EXPECT_EQ(Slurp(m_User / "prefs.xml.bad2"), "junk two");
}

TEST_F(TPrefsTest, AFileThatCannotBeReadIsNeitherSetAsideNorOverwritten) {
  // A regular file whose every read fails, even for root.
  std::filesystem::create_directories(m_User);
  // The link opens, but reading starts at address 0 of the test process, which is normally
  // unmapped, and fails. To the store this is neither a missing file nor a corrupt one.
  std::filesystem::create_symlink("/proc/self/mem", m_User / "prefs.xml");
  TPrefs prefs;
  EXPECT_EQ(prefs.GetNumUsers(), 0);
  prefs.SetInt("soundlevel", 5);
  EXPECT_EQ(prefs.GetInt("soundlevel", 0), 5) << "the run goes on with what it sets";
  EXPECT_FALSE(prefs.Save());
  // is_symlink() looks at the link itself, so a new file renamed over it would be noticed.
  EXPECT_TRUE(std::filesystem::is_symlink(m_User / "prefs.xml"));
  EXPECT_FALSE(std::filesystem::exists(m_User / "prefs.xml.bad"));
}

TEST_F(TPrefsTest, AChangeThroughAnUnloadedStoreKeepsTheProfilesOnDisk) {
  {
    TPrefs prefs;
    AddProfiles(prefs, {"Moss", "Fern"});
  }
  Restart();
  // This change starts from a store without the file's content. The profiles must be read in
  // before it is saved, or the new file would hold soundlevel alone.
  TPrefs(false).SetInt("soundlevel", 5);
  Restart();
  TPrefs after;
  ASSERT_EQ(after.GetNumUsers(), 2);
  EXPECT_EQ(after.GetStr("name", "", 1), "Fern");
  EXPECT_EQ(after.GetInt("soundlevel", 0), 5);
}

TEST_F(TPrefsTest, UnreadableEntriesAreSkippedNotTheWholeFile) {
  // The faults are a value that is no number, an entry without a key and an unknown type. The good
  // entry "b" comes after them, so it is found only if reading goes on past each one. The unknown
  // section must not count as a profile.
  Put(m_User / "prefs.xml",
      "<prefs><global><int k=\"a\" v=\"x1\"/><int v=\"2\"/><float k=\"f\" v=\"1\"/><int k=\"b\" v=\"3\"/></global>"
      "<user><str k=\"name\" v=\"Moss\"/></user><extra/></prefs>");
  TPrefs prefs;
  EXPECT_EQ(prefs.GetInt("a", -1), -1);
  EXPECT_EQ(prefs.GetInt("b", -1), 3);
  EXPECT_EQ(prefs.GetStr("f", "none"), "none");
  ASSERT_EQ(prefs.GetNumUsers(), 1);
  EXPECT_EQ(prefs.GetStr("name", "", 0), "Moss");
  EXPECT_FALSE(std::filesystem::exists(m_User / "prefs.xml.bad"));
}

TEST_F(TPrefsTest, AFailedSaveKeepsThePreviousFile) {
  TPrefs prefs;
  AddProfiles(prefs, {"Moss"});
  prefs.SetInt("soundlevel", 100);
  TFile::SetWriteLimitForTests(10);
  prefs.SetInt("soundlevel", 200);
  EXPECT_FALSE(prefs.Save());
  // The limit is set by a static call and would reach into later tests. The check above is an
  // EXPECT, which lets the test go on to this line even when it fails.
  TFile::SetWriteLimitForTests(-1);
  Restart();
  TPrefs after;
  EXPECT_EQ(after.GetInt("soundlevel", 0), 100);
  EXPECT_EQ(after.GetStr("name", "", 0), "Moss");
}

} // namespace
