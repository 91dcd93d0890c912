// Shared test entry: every test program runs against the game data as the program reads it (the repository's data/
// under what the build made from art/) and a fresh, private user folder, so no test can touch a real player's saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "sdk/storage/Paths.h"
#include "tests/support/ChildProcess.h"

namespace {

// The user folder made for this process's tests, and the process that made it: a child forked without starting
// again holds its parent's, which is not its own to remove.
std::string g_sUserFolder;
pid_t g_iMadeBy = 0;

void RemoveUserFolder() {
  if (g_sUserFolder.empty() || g_iMadeBy != getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_sUserFolder, ec);
}

} // namespace

void EndChildProcess(int iStatus) {
  RemoveUserFolder();
  std::_Exit(iStatus);
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The game follows the player's system language: tests start from a system that names none, whatever the machine
  // running them says, and set the variables themselves when they are about them.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);

  std::string tmpl = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
  if (!mkdtemp(&tmpl[0])) {
    // Without a folder of their own the tests would run in the player's.
    std::fprintf(stderr, "no private user folder could be made in %s\n", tmpl.c_str());
    return 1;
  }
  g_sUserFolder = tmpl;
  g_iMadeBy = getpid();
  lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
  lw::SetUserRoot(g_sUserFolder);
  const int rc = RUN_ALL_TESTS();
  RemoveUserFolder();
  return rc;
}
