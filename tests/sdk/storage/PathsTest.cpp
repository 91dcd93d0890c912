/*
 * Checks how game paths become native ones: a "user:" prefix selects the user root, other names go
 * to the data roots, and names that would leave their root are refused. The roots are shared by
 * the whole process; StorageFixture sets them before a test and restores them afterwards, so a
 * test may replace them. The default user folder is tested without the fixture, through
 * environment variables that ScopedEnv puts back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StorageFixture.h"
#include "sdk/storage/Paths.h"

namespace {

class PathsTest : public StorageFixture {};

struct PathCase {
  std::string path;
  bool bOk;
  bool bUser;
  // Read only when bOk is true; a refused path is checked just for leaving the output alone.
  const char* relative;
};

TEST_F(PathsTest, ResolvesGamePathsAndRefusesEscapes) {
  // Only a whole component of two dots is a step up, so a/..b/... passes unchanged, while empty
  // and single-dot components drop out: a//b/./c/ gives a/b/c. A path that comes back to the root
  // itself, such as user:saves/.., names nothing below it and is refused. The last entry states
  // its length, 16, because the zero byte would otherwise end the string after user:ok.
  const PathCase cases[] = {
      {"scripts/main.lua", true, false, "scripts/main.lua"},
      {"user:prefs.xml", true, true, "prefs.xml"},
      {"user:saves\\tribe0000.mgsav", true, true, "saves/tribe0000.mgsav"},
      {"config\\game_tweak.cfg", true, false, "config/game_tweak.cfg"},
      {"a//b/./c/", true, false, "a/b/c"},
      {"a/..b/...", true, false, "a/..b/..."},
      {"", false, false, ""},
      {"user:", false, false, ""},
      {".", false, false, ""},
      {"/etc/passwd", false, false, ""},
      {"\\etc\\passwd", false, false, ""},
      {"user:/etc/passwd", false, false, ""},
      {"../secret", false, false, ""},
      {"scripts/../../secret", false, false, ""},
      {"user:..\\prefs.xml", false, false, ""},
      {"user:saves/..", false, false, ""},
      {"c:/windows/win.ini", false, false, ""},
      {"other:prefs.xml", false, false, ""},
      {std::string("user:ok\0/../../x", 16), false, false, ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    str native = "untouched";
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails the
    // comparison below.
    bool bUser = !c.bUser;
    bool ok = lw::ResolvePath(c.path, native, &bUser);
    ASSERT_EQ(ok, c.bOk);
    if (!ok) {
      EXPECT_EQ(native, "untouched");
      continue;
    }
    EXPECT_EQ(bUser, c.bUser);
    const str root = c.bUser ? m_User.string() : m_Data.string();
    EXPECT_EQ(native, root + "/" + c.relative);
  }
}

TEST_F(PathsTest, RootsGivenWithTrailingSlashJoinOnce) {
  lw::SetDataRoot(m_Data.string() + "/");
  str native;
  ASSERT_TRUE(lw::ResolvePath("x.lua", native));
  EXPECT_EQ(native, m_Data.string() + "/x.lua");
}

TEST(PathListTest, SplitsLikePath) {
  // Empty pieces are dropped, so :a::b: gives just a and b; a shell would take an empty PATH entry
  // as the current folder.
  const std::pair<const char*, std::vector<str>> cases[] = {
      {"", {}},
      {"data", {"data"}},
      {"/b/made:/src/data", {"/b/made", "/src/data"}},
      {":a::b:", {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(lw::SplitPathList(c.first), c.second);
  }
}

// A data path goes to the first folder that has it; a path none has goes to the top one, so that what reports
// it names one place.
TEST_F(PathsTest, DataPathsGoToTheFirstRootThatHasThem) {
  const auto top = m_Base / "top";
  std::filesystem::create_directories(top / "pics");
  Put(top / "pics/a.png", "a");
  Put(m_Data / "scripts/x.lua", "x");
  // The first root is passed with a trailing slash, which GetDataRoots must return without.
  lw::SetDataRoots({top.string() + "/", m_Data.string()});
  ASSERT_EQ(lw::GetDataRoots(), (std::vector<str>{top.string(), m_Data.string()}));
  EXPECT_EQ(lw::GetDataRoot(), top.string());

  const std::pair<const char*, str> cases[] = {
      {"pics/a.png", top.string() + "/pics/a.png"},
      {"pics", top.string() + "/pics"},
      {"scripts/x.lua", m_Data.string() + "/scripts/x.lua"},
      {"scripts", m_Data.string() + "/scripts"},
      {"missing.lua", top.string() + "/missing.lua"},
      {"user:prefs.xml", m_User.string() + "/prefs.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    str native;
    ASSERT_TRUE(lw::ResolvePath(c.first, native));
    EXPECT_EQ(native, c.second);
  }
  // An empty list becomes the single root ".", the current folder.
  lw::SetDataRoots({});
  EXPECT_EQ(lw::GetDataRoots(), std::vector<str>{"."});
}

TEST_F(PathsTest, EnsureUserRootCreatesMissingFolders) {
  const auto nested = m_User / "a" / "b";
  lw::SetUserRoot(nested.string());
  ASSERT_FALSE(std::filesystem::exists(nested));
  EXPECT_TRUE(lw::EnsureUserRoot());
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // A folder that already exists counts as success, so the call can be repeated.
  EXPECT_TRUE(lw::EnsureUserRoot());
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : m_sName(name) {
    // Copied before the variable changes, since setenv and unsetenv may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(name)) m_Old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_Old) setenv(m_sName.c_str(), m_Old->c_str(), 1);
    else unsetenv(m_sName.c_str());
  }

private:
  std::string m_sName;
  // Holds no value when the variable was unset, which the destructor must tell apart from one set
  // to an empty string.
  std::optional<std::string> m_Old;
};

TEST(DefaultUserRootTest, FollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME is treated like an unset one and falls back to .local/share
  // under HOME.
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/Orvane/Bramblewick"},
      {"/xdg/data/", "/home/p", "/xdg/data/Orvane/Bramblewick"},
      {nullptr, "/home/p", "/home/p/.local/share/Orvane/Bramblewick"},
      {"", "/home/p", "/home/p/.local/share/Orvane/Bramblewick"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/Orvane/Bramblewick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(lw::DefaultUserRoot(), c.expected);
  }
}

} // namespace
