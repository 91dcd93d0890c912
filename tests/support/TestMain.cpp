// Shared test entry: every test program runs against the game data as the program reads it (the repository's data/
// under what the build made from art/) and a fresh, private user folder, so no test can touch a real player's saves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sdk/storage/Paths.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The game follows the player's system language: tests start from a system that names none, whatever the machine
  // running them says, and set the variables themselves when they are about them.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);

  std::string tmpl = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
  char* dir = mkdtemp(&tmpl[0]);
  lw::SetDataRoots(lw::SplitPathList(BW_TEST_DATA_ROOTS));
  if (dir) lw::SetUserRoot(dir);
  int rc = RUN_ALL_TESTS();
  if (dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  return rc;
}
