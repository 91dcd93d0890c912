#ifndef TESTS_GAME_APP_FRESHRUNFIXTURE_H
#define TESTS_GAME_APP_FRESHRUNFIXTURE_H

#include <gtest/gtest.h>

#include "game/core/MGDigest.h"
#include "game/core/MGSettings.h"
#include "game/ui/MGMainMenu.h"
#include "sdk/core/Types.h"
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

  // The runs here play the game, not the first start: a tribe is founded as the tribe choice would, and the menu
  // shows its buttons for it (the scenarios found theirs through the screens).
  static void FoundTribe() {
    MGSettings* pSettings = MGSettings::GetInstance();
    if (!pSettings || pSettings->GetNumTribes() > 0) return;
    pSettings->CreateNewTribe("Oakfolk");
    // The game plays as it did for a player without a tribe: without the tutorial.
    if (pSettings->GetTutoOn()) pSettings->ToggleTuto();
    if (MGMainMenu* pMenu = MGMainMenu::GetInstance()) pMenu->ApplyMenuLayout();
  }
  // The middle of the menu's "New game" button: where it stands on a 1024-wide screen, save or none.
  static TPoint NewGamePoint() { return TPoint(512, 210 + 86 + 28); }

  static str ReadLog() {
    str s;
    TFile::ReadAll("user:MG_Errors.log", s);
    return s;
  }
};

#endif // TESTS_GAME_APP_FRESHRUNFIXTURE_H
