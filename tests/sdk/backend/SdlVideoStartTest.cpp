// What the SDL backend's start sets up around SDL's own: the folder libX11 keeps its compiled Compose table in, and
// the OpenGL driver loaded on a thread while SDL starts its video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sdk/backend/IBackend.h"
#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/backend/sdl/SdlVideoStart.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

class SdlVideoStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string sTemplate = (fs::temp_directory_path() / "bw-video-start-XXXXXX").string();
    ASSERT_NE(mkdtemp(&sTemplate[0]), nullptr);
    m_Root = sTemplate;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_Root, ec);
  }

  static str ComposeCache() {
    const char* sValue = std::getenv("XCOMPOSECACHE");
    return sValue ? sValue : "(none)";
  }

  fs::path m_Root;
};

TEST_F(SdlVideoStartTest, LibX11KeepsItsComposeTableInTheGameFolderUnlessThePlayerNamedOne) {
  // A file where the cache folder would go.
  std::ofstream(m_Root / "file") << "not a folder";
  struct Case {
    const char* sWhat;
    const char* sPlayers;  // XCOMPOSECACHE as the player set it; null: not set
    fs::path cacheFolder;
    str sTold;  // XCOMPOSECACHE once the start is prepared; "(none)" for unset
  };
  const Case kCases[] = {
      {"a cache folder of the game's own", nullptr, m_Root / "a" / "cache",
       (m_Root / "a" / "cache" / "compose").string()},
      {"the player's own folder stands", "/srv/their/compose", m_Root / "b" / "cache", "/srv/their/compose"},
      {"the player's empty value stands", "", m_Root / "c" / "cache", ""},
      // libX11 would take what follows the '=' for the name of the cache file.
      {"a folder whose path holds '='", nullptr, m_Root / "d=e" / "cache", "(none)"},
      {"a folder that cannot be made", nullptr, m_Root / "file" / "cache", "(none)"},
      {"no cache folder", nullptr, fs::path(), "(none)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    ScopedEnvironment players("XCOMPOSECACHE", c.sPlayers);
    lw::PrepareSdlStart(c.cacheFolder.string());
    EXPECT_EQ(ComposeCache(), c.sTold);
    std::error_code ec;
    const bool bMade = fs::is_directory(c.cacheFolder / "compose", ec);
    EXPECT_EQ(bMade, c.sTold == (c.cacheFolder / "compose").string()) << "the folder is made only to be used";
  }
}

// The program's start may come more than once in a process (tests, the bench): each start's folder is its own user
// folder's, until the player's value comes in between.
TEST_F(SdlVideoStartTest, EachStartTellsItsOwnFolderAndNeverReplacesThePlayers) {
  ScopedEnvironment none("XCOMPOSECACHE", nullptr);
  lw::PrepareSdlStart((m_Root / "first").string());
  EXPECT_EQ(ComposeCache(), (m_Root / "first" / "compose").string());
  lw::PrepareSdlStart((m_Root / "second").string());
  EXPECT_EQ(ComposeCache(), (m_Root / "second" / "compose").string());
  lw::PrepareSdlStart((m_Root / "d=e").string());
  EXPECT_EQ(ComposeCache(), "(none)") << "a folder libX11 would misread is not left to the start before";
  setenv("XCOMPOSECACHE", "/srv/their/compose", 1);
  lw::PrepareSdlStart((m_Root / "third").string());
  EXPECT_EQ(ComposeCache(), "/srv/their/compose");
}

TEST_F(SdlVideoStartTest, TheDriverIsLoadedAheadOnlyForAnXDisplayWithSdlsUsualOpenGl) {
  struct Case {
    const char* sWhat;
    const char* sVideoDriver;
    const char* sDisplay;
    const char* sGlLibrary;
    bool bWanted;
  };
  const Case kCases[] = {
      {"SDL's first choice on an X display", nullptr, ":0", nullptr, true},
      {"X11 named", "x11", ":0", nullptr, true},
      {"X11 named as SDL also reads it", "X11", ":0", nullptr, true},
      {"the offscreen driver", "offscreen", ":0", nullptr, false},
      {"Wayland named", "wayland", ":0", nullptr, false},
      {"no display", nullptr, nullptr, nullptr, false},
      {"an empty display", "x11", "", nullptr, false},
      {"another OpenGL library", nullptr, ":0", "/opt/gl/libGL.so.1", false},
  };
  for (const Case& c : kCases) {
    ScopedEnvironment driver("SDL_VIDEODRIVER", c.sVideoDriver);
    ScopedEnvironment display("DISPLAY", c.sDisplay);
    ScopedEnvironment library("SDL_VIDEO_GL_DRIVER", c.sGlLibrary);
    EXPECT_EQ(lw::SdlDriverWarmUp::IsWanted(), c.bWanted) << c.sWhat;
  }
}

// A display nobody serves: the backend says why it cannot start, the driver's thread having ended with the start
// (a thread still running there would end the whole program).
TEST_F(SdlVideoStartTest, AStartOnADisplayNobodyServesFailsWithItsReason) {
  ScopedEnvironment driver("SDL_VIDEODRIVER", "x11");
  ScopedEnvironment display("DISPLAY", (m_Root / "no-server:0").string().c_str());
  ScopedEnvironment library("SDL_VIDEO_GL_DRIVER", nullptr);
  ASSERT_TRUE(lw::SdlDriverWarmUp::IsWanted());
  for (int iStart = 0; iStart < 2; ++iStart) {
    lw::SdlBackend backend;
    str sError;
    EXPECT_FALSE(backend.Init(lw::BackendOptions(), sError)) << iStart;
    EXPECT_NE(sError.find("SDL could not start"), str::npos) << sError;
  }
  lw::SdlDriverWarmUp warmUp;
  warmUp.Begin();
  warmUp.Finish();
  warmUp.Finish();
}

} // namespace
