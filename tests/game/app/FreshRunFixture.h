#ifndef TESTS_GAME_APP_FRESHRUNFIXTURE_H
#define TESTS_GAME_APP_FRESHRUNFIXTURE_H

#include <functional>

#include <gtest/gtest.h>

#include "game/core/MGDigest.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGTutoDialog.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGMainMenu.h"
#include "sdk/core/Types.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"

// The faery's welcome that opens a new game, answered as the player of these runs does: the tribe wants no hints
// (FoundTribe), so the welcome's "No more hints" stands ticked and "OK", once the dialog has faded in, skips the
// lessons. A game outside the linear tutorial has nothing to answer.
class WelcomeAnswer {
 public:
  // True once there is nothing (more) to answer and the dialog has gone.
  bool Answered(const std::function<void(TPoint)>& click, const MGGame& game) {
    if (m_bDone) return true;
    MGTutoDialog* pDialog = nullptr;
    if (TWindowManager* pManager = TWindowManager::GetInstance()) {
      pDialog = MGFindChild<MGTutoDialog>(pManager->GetTopModalWindow(), "TutoDialog");
    }
    if (!m_bClicked) {
      if (!pDialog) {
        // The first frames of play raise the welcome; a game that is not in its lessons has none.
        m_bDone = !game.IsGameInLinearTuto() || ++m_iWaited > kMostFramesBeforeWelcome;
        return m_bDone;
      }
      if (pDialog->GetFadeAlpha() < 1.f) return false;
      TButton* pOk = MGFindChild<TButton>(pDialog, "OK");
      if (!pOk) return m_bDone = true;
      const TRect rect = pOk->GetScreenRect();
      click(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
      m_bClicked = true;
      return false;
    }
    m_bDone = !pDialog;
    return m_bDone;
  }

 private:
  static constexpr int kMostFramesBeforeWelcome = 10;
  int m_iWaited = 0;
  bool m_bClicked = false;
  bool m_bDone = false;
};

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
  // The middle of "Continue", shown once the tribe has a save.
  static TPoint ContinuePoint() { return TPoint(512, 210 + 24 + 28); }

  static str ReadLog() {
    str s;
    TFile::ReadAll("user:MG_Errors.log", s);
    return s;
  }
  // Every save of the user folder removed: a run that continues a village starts from none.
  static void RemoveSaves() {
    for (const str& sFile : TFile::ListFiles("user:", false)) {
      if (sFile.find(".mgsav") != str::npos) TFile::DeleteFile("user:" + sFile);
    }
  }
  // The current tribe's save as it is on disk; empty when there is none.
  static str SaveBytes() {
    str s;
    MGSettings* pSettings = MGSettings::GetInstance();
    return pSettings && TFile::ReadAll(pSettings->GetSaveFileName(), s) ? s : str();
  }
};

#endif // TESTS_GAME_APP_FRESHRUNFIXTURE_H
