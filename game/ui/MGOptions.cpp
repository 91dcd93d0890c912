/*
 * Lets the player change sound, mute, tutorial and display settings, and undo the changes on
 * cancel. Init copies the current values into the "AtOpening" members; CancelOptions compares the
 * live state with those copies and flips back what differs. Volumes travel from the settings to
 * the sliders in PostChildrenInit and back in SaveOptions. The display buttons hold no state of
 * their own: Draw reads a fresh Display, and RefreshDisplayButtons derives from it what is shown
 * and ticked, which CancelOptions then relies on to choose its order.
 */
#include "game/ui/MGOptions.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGFillSlider.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGWindowState.h"
#include "sdk/core/TPlatform.h"
#include "sdk/sound/TSound.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"

namespace {

const char kTestSound[] = "sounds/gui/validation/gui_validation_short.ogg?group=0";

// A window of the layout: shown and hidden as the display allows.
void Show(TWindow* pWindow, bool bShown) {
  if (pWindow) pWindow->SetEnabled(bShown);
}

} // namespace

MGOptions::MGOptions() = default;

MGOptions::~MGOptions() {
  if (MGGame* pGame = MGGame::GetInstance()) MGLeaveGameWindowState(*pGame, GameState::PLAYING);
}

// A mode absent from a map counts as not offered, the same as one stored as false. Full screen
// takes its answer from the exact modes, a window from the at-least modes.
MGOptions::Display MGOptions::CurrentDisplay() {
  Display d;
  TPlatform* pPlatform = TPlatform::GetInstance();
  d.bFullscreen = pPlatform && pPlatform->IsFullscreen();
  d.bWide = MGSettings::IsWideScreen();
  for (int i = 0; i < 2; ++i) {
    auto itExact = MGSettings::GetExactModes().find(i);
    auto itAtLeast = MGSettings::GetAtLeastModes().find(i);
    d.bFullscreenModes[i] = itExact != MGSettings::GetExactModes().end() && itExact->second;
    d.bWindowedModes[i] = itAtLeast != MGSettings::GetAtLeastModes().end() && itAtLeast->second;
  }
  return d;
}

void MGOptions::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::OPTIONS);
  MGShowDefaultCursor();
  const Display d = CurrentDisplay();
  m_bFullscreenAtOpening = d.bFullscreen;
  // Kept inverted: true means the window opened in 4:3.
  m_bNarrowAtOpening = !d.bWide;
  m_bMutedAtOpening = MGHost::Get()->IsGameMuted();
  if (MGSettings* pSettings = MGSettings::GetInstance()) {
    m_bTutoAtOpening = pSettings->GetTutoOn();
    m_fSoundAtOpening = pSettings->GetSoundLevel();
    m_fMusicAtOpening = pSettings->GetMusicLevel();
  }
  m_Globals.BindMethod("SaveOptions", this, &MGOptions::SaveOptions);
  m_Globals.BindMethod("CancelOptions", this, &MGOptions::CancelOptions);
  m_Globals.BindMethod("PlayVolumeSound", this, &MGOptions::PlayVolumeSound);
}

void MGOptions::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  // Done before the settings are asked for, so the display buttons are set even when there are
  // none.
  RefreshDisplayButtons(CurrentDisplay());
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings) return;
  if (MGFillSlider* pSound = MG_REQUIRE_CHILD(MGFillSlider, this, "sfxlevelslider")) {
    pSound->SetValue(pSettings->GetSoundLevel(), false);
  }
  if (MGFillSlider* pMusic = MG_REQUIRE_CHILD(MGFillSlider, this, "musiclevelslider")) {
    pMusic->SetValue(pSettings->GetMusicLevel(), false);
  }
  if (TButton* pMute = MG_REQUIRE_CHILD(TButton, this, "mutebox")) {
    pMute->SetOn(MGHost::Get()->IsGameMuted() || pSettings->GetPrefs()->GetInt("soundoff", 0, -1) != 0);
  }
  if (TButton* pTuto = MG_REQUIRE_CHILD(TButton, this, "tutobox")) pTuto->SetOn(pSettings->GetTutoOn());
}

// The order matters: the last loop overrides what the first lines chose for the full screen pair.
// In a 16:9 window with full screen offered in 4:3 only, iMode is 1 and bFullscreenModes[1] hides
// the pair, then bAnyFullscreen shows it again with its labels.
void MGOptions::RefreshDisplayButtons(const Display& d) {
  const int iMode = d.bWide ? 1 : 0;
  TButton* pFullscreen = MGFindChild<TButton>(this, "fullscreen");
  TButton* pWindowed = MGFindChild<TButton>(this, "windowed");
  if (pFullscreen && pWindowed) {
    const bool bOffered = d.bFullscreenModes[iMode];
    Show(pFullscreen, bOffered);
    Show(pWindowed, bOffered);
    // Ticked whether or not the current mode has a full screen of its own: the pair may be shown all the same
    // (below), and then says what the game is in.
    pFullscreen->SetOn(d.bFullscreen);
    pWindowed->SetOn(!d.bFullscreen);
  }
  const char* const kModeButtons[2] = {"fourthird", "sixteennineth"};
  const char* const kModeLabels[2] = {"fourthirdlabel", "sixteenninethlabel"};
  for (int i = 0; i < 2; ++i) {
    TButton* pButton = MGFindChild<TButton>(this, kModeButtons[i]);
    if (!pButton) continue;
    TWindow* pLabel = GetChildWindow(kModeLabels[i], -1);
    // The shape can be chosen in a window only; in full screen both buttons and their labels go.
    const bool bOffered = !d.bFullscreen && d.bWindowedModes[i];
    Show(pButton, bOffered);
    Show(pLabel, bOffered);
    if (bOffered) pButton->SetOn(iMode == i);
  }
  // Offered in either mode, the switch between full screen and a window stays on screen (a mode change brings the
  // other mode's full screen); offered in neither, it goes with its labels.
  const bool bAnyFullscreen = d.bFullscreenModes[0] || d.bFullscreenModes[1];
  for (const char* sName : {"fullscreen", "windowed", "fullscreenlabel", "windowedlabel"}) {
    Show(GetChildWindow(sName, -1), bAnyFullscreen);
  }
  Show(GetChildWindow("displaymode", -1), !d.bFullscreen);
}

void MGOptions::Draw() { RefreshDisplayButtons(CurrentDisplay()); }

bool MGOptions::OnTaskAnimate() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (pManager) {
    // Worked out again at each tick, so the window follows a change of screen size. The offset is
    // added before the halving: on a 768 high screen without a game window, (768 + 168) / 2 = 468,
    // which is 84 below the middle at 384.
    const int iScreenHeight = pManager->GetScreenHeight() + (MGGameWindow::GetInstance() ? 0 : kMenuOffset);
    SetWindowPos(pManager->GetScreenWidth() / 2 - GetWindowWidth() / 2, iScreenHeight / 2 - GetWindowHeight() / 2);
  }
  MGTickOpenWindow(this, "MGTaskList");
  MGTickOpenWindow(this, "MGPseudoTooltip");
  return true;
}

void MGOptions::SaveOptions() {
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings) return;
  if (MGFillSlider* pSound = MG_REQUIRE_CHILD(MGFillSlider, this, "sfxlevelslider")) {
    pSettings->SetSoundLevel(pSound->GetValue());
  }
  if (MGFillSlider* pMusic = MG_REQUIRE_CHILD(MGFillSlider, this, "musiclevelslider")) {
    pSettings->SetMusicLevel(pMusic->GetValue());
  }
}

void MGOptions::RestoreFullscreen() {
  MGSettings* pSettings = MGSettings::GetInstance();
  const bool bNow = CurrentDisplay().bFullscreen;
  // bNow differs from the opening value here, so !bNow is that value.
  if (pSettings && bNow != m_bFullscreenAtOpening) pSettings->ToggleFullScreen(!bNow);
}

void MGOptions::RestoreDisplayMode() {
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings) return;
  const bool bWide = MGSettings::IsWideScreen();
  // Opened in 16:9 and now in 4:3, the first case asks for mode 1; opened in 4:3 and now in 16:9,
  // the second asks for mode 0. Without a change neither is called.
  if (!bWide && !m_bNarrowAtOpening) pSettings->ToggleResolution(1, true);
  else if (bWide && m_bNarrowAtOpening) pSettings->ToggleResolution(0, true);
}

void MGOptions::CancelOptions() {
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings) return;
  TButton* pMute = MGFindChild<TButton>(this, "mutebox");
  if (pMute && pMute->IsOn() != m_bMutedAtOpening) pSettings->ToggleSoundMute();
  TButton* pTuto = MGFindChild<TButton>(this, "tutobox");
  // A toggle flips whatever is set, so it is called only when the box differs from its opening
  // value.
  if (pTuto && pTuto->IsOn() != m_bTutoAtOpening) pSettings->ToggleTuto();
  // Written back without a comparison, which also undoes an earlier SaveOptions.
  pSettings->SetSoundLevel(m_fSoundAtOpening);
  pSettings->SetMusicLevel(m_fMusicAtOpening);
  TButton* pFullscreen = MGFindChild<TButton>(this, "fullscreen");
  TButton* pFourThird = MGFindChild<TButton>(this, "fourthird");
  if (!pFullscreen || !pFourThird) return;
  // The switch that is offered now goes first: the other may only be offered once it is back.
  if (pFullscreen->IsEnabled()) {
    RestoreFullscreen();
    RestoreDisplayMode();
  } else if (pFourThird->IsEnabled()) {
    RestoreDisplayMode();
    RestoreFullscreen();
  }
}

void MGOptions::PlayVolumeSound(str sKind) {
  const char* sSlider = sKind == "fx" ? "sfxlevelslider" : sKind == "music" ? "musiclevelslider" : nullptr;
  if (!sSlider) return;
  MGFillSlider* pSlider = MG_REQUIRE_CHILD(MGFillSlider, this, sSlider);
  if (!pSlider) return;
  std::shared_ptr<TSound> pRef = TSound::Get(kTestSound);
  if (!pRef) {
    HX2D_WARNING("pRef != NULL");
    return;
  }
  // The volume goes to the playback just started and is read from the slider, so the player can
  // hear a level that SaveOptions has not stored yet.
  pRef->Play(false)->SetVolume(pSlider->GetValue());
}
