#ifndef TESTS_GAME_APP_FRESHRUNFIXTURE_H
#define TESTS_GAME_APP_FRESHRUNFIXTURE_H

#include <gtest/gtest.h>

#include "game/core/MGDigest.h"
#include "game/core/MGSettings.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"

// A whole run of the program as a new player starts it: no error log, no preferences, the display probed again and
// the data digests checked afresh; what the run leaves behind is cleared after it.
class FreshRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TFile::DeleteFile("user:MG_Errors.log");
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    MGSettings::ResetDisplayForTests();
    MGResetDigestChecks();
  }

  void TearDown() override {
    MGResetDigestChecks();
    TPrefs::ResetForTests();
  }

  static str ReadLog() {
    str s;
    TFile::ReadAll("user:MG_Errors.log", s);
    return s;
  }
};

#endif // TESTS_GAME_APP_FRESHRUNFIXTURE_H
