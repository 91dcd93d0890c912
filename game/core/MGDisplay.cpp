// The display side of MGSettings: which of the two game sizes (1024 x 768 and 1360 x 768) the screen offers,
// which one to start in, and the switches between windowed and fullscreen and between the two sizes.
#include <cmath>

#include "engine/core/HX2DFileLogger.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TWindowManager.h"

// SetScreenSizeForTests and InitDisplay set these three together, since ToggleResolution decides
// from m_iWide alone whether there is anything to change.
int MGSettings::m_iScreenWidth = 0;
int MGSettings::m_iScreenHeight = 0;
int MGSettings::m_iWide = 0;
// Both maps are keyed by resolution, 0 for 1024 wide and 1 for 1360. Fullscreen needs an exact
// mode, while a window only needs a mode at least that large.
std::map<int, bool> MGSettings::m_mExactModes;
std::map<int, bool> MGSettings::m_mAtLeastModes;

namespace {

// Stands in the user argument of the preference calls for values that belong to no single profile.
const int kGlobal = -1;

// The display decisions are traced in the error log, where a player's report will include them.
void Trace(const str& sText) {
  if (HX2DFileLogger* pLogger = HX2DFileLogger::GetInstance()) pLogger->Write(0, sText, true);
}

lw::IBackend* Backend() {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return pPlatform ? pPlatform->GetBackend() : nullptr;
}

bool IsPlatformFullscreen() {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return pPlatform && pPlatform->IsFullscreen();
}

void SetDisplay(int iWidth, int iHeight, bool bFullscreen) {
  if (TPlatform* pPlatform = TPlatform::GetInstance()) pPlatform->SetDisplay(iWidth, iHeight, bFullscreen);
}

// A missing key reads as false, so before ProbeDisplayModes has run neither size counts as
// offered.
bool Lookup(const std::map<int, bool>& m, int iKey) {
  auto it = m.find(iKey);
  return it != m.end() && it->second;
}

} // namespace

void MGSettings::ProbeDisplayModes(lw::IBackend* pBackend) {
  std::map<int, bool> exact = {{0, false}, {1, false}};
  std::map<int, bool> atLeast = {{0, false}, {1, false}};
  std::vector<lw::DisplayMode> vModes;
  if (pBackend) vModes = pBackend->ListDisplayModes();
  // A 1920 x 1080 mode sets both at-least flags and no exact one; 1360 x 768 sets both at-least
  // flags and exact[1].
  for (const lw::DisplayMode& mode : vModes) {
    if (mode.width >= 1024 && mode.height >= kScreenHeight) {
      atLeast[0] = true;
      if (mode.width == 1024 && mode.height == kScreenHeight) {
        exact[0] = true;
        continue;
      }
    }
    if (mode.width >= 1360 && mode.height >= kScreenHeight) {
      atLeast[1] = true;
      if (mode.width == 1360 && mode.height == kScreenHeight) exact[1] = true;
    }
  }
  m_mExactModes = exact;
  m_mAtLeastModes = atLeast;
}

float MGSettings::GetScreenRatio() {
  Trace("GETSCREENRATIO\n");
  lw::IBackend* pBackend = Backend();
  lw::DisplayMode desktop;
  if (!pBackend || !pBackend->GetDesktopMode(desktop)) return -1.f;
  Trace("SCREENRATIO IF NO 1\n");
  Trace("SCREENRATIO IF NO 2\n");
  return static_cast<float>(static_cast<unsigned>(desktop.width)) /
         static_cast<float>(static_cast<unsigned>(desktop.height));
}

int MGSettings::ChooseFullscreenResolution() {
  float r = GetScreenRatio();
  Trace(lw::Format("SCREEN RATIO : %f", r));
  // A 1280 x 1024 desktop has ratio 1.25, which is 0.083 from 4:3 and 0.528 from 16:9, so 0 is
  // preferred; 1920 x 1200 (1.6) is 0.267 and 0.178 away, so 1 is.
  float d43 = static_cast<float>(std::fabs(4.0 / 3.0 - r));
  float d169 = static_cast<float>(std::fabs(16.0 / 9.0 - r));
  // Ties go to the wide screen; a ratio that cannot be read (-1) is nearer to 4:3.
  int iPreferred = d43 < d169 ? 0 : 1;
  // The preferred shape gives way to the other when the screen lacks its exact mode; -1 means
  // neither can be shown fullscreen.
  if (Lookup(m_mExactModes, iPreferred)) return iPreferred;
  if (Lookup(m_mExactModes, 1 - iPreferred)) return 1 - iPreferred;
  return -1;
}

void MGSettings::InitDisplay() {
  Trace("INIT\n");
  int iDefaultFullscreen = 0;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) {
    if (TScript* pScript = pManager->GetScript()) {
      iDefaultFullscreen = lw::ClampToInt(pScript->GetGlobalNumber("G_default_fullscreen"));
    }
  }
  int f = m_pPrefs->GetInt("fullscreen", iDefaultFullscreen, kGlobal);
  int iWidth = 1024;
  // Needs ProbeDisplayModes to have run. A fullscreen preference without an exact mode starts in a
  // window, and the saved value is left alone.
  if (f == 1 && (Lookup(m_mExactModes, 0) || Lookup(m_mExactModes, 1))) {
    Trace("FULLSCREEN AU DEMARAGE\n");
    m_pPrefs->SetInt("fullscreen", 1, kGlobal, true);
    int iChosen = ChooseFullscreenResolution();  // one of the two is offered exactly, so never -1 here
    Trace(iChosen == 0 ? "FULLSCREEN 4/3 AU DEMARAGE\n" : "FULLSCREEN 16/9 AU DEMARAGE\n");
    iWidth = ResolutionWidth(iChosen);
    SetDisplay(iWidth, kScreenHeight, true);
  } else {
    Trace("FENETRE AU DEMARAGE\n");
    if (m_pPrefs->GetInt("resolution", 0, kGlobal) != 0 && Lookup(m_mAtLeastModes, 1)) {
      Trace("FENETRE : 16/9 AU DEMARAGE\n");
      iWidth = 1360;
    } else {
      Trace("FENETRE : 4/3 AU DEMARAGE\n");
    }
    SetDisplay(iWidth, kScreenHeight, false);
  }
  m_iScreenWidth = iWidth;
  m_iScreenHeight = kScreenHeight;
  m_iWide = iWidth == 1360 ? 1 : 0;

  ApplySoundLevels();
  // The game speed is kept per profile, so it is restored only when a current user is recorded.
  int iCurrent = m_pPrefs->GetInt("curuser", -1, kGlobal);
  if (iCurrent >= 0) SetTimeFactor(m_pPrefs->GetInt("time_factor", m_iDefaultSpeedIndex, iCurrent));
}

void MGSettings::ToggleResolution(int iResolution, bool bSave) {
  int iOldWidth = m_iScreenWidth;
  int iOldHeight = m_iScreenHeight;
  bool bFullscreen = IsPlatformFullscreen();
  if (!Lookup(m_mAtLeastModes, iResolution)) return;
  int iWide = iResolution == 1 ? 1 : 0;
  // Asking for the size already in use ends here, so nothing is saved even with bSave.
  if (m_iWide == iWide) return;
  m_iScreenWidth = ResolutionWidth(iResolution);
  m_iWide = iWide;
  m_iScreenHeight = kScreenHeight;
  // The fields already hold the new size, so a nested call for the same resolution would stop at
  // the check above.
  SetDisplay(m_iScreenWidth, m_iScreenHeight, bFullscreen);

  MGHost* pHost = MGHost::Get();
  // Going from 1024 to 1360 scrolls the view by 168, and going back by -168; the height never
  // differs between the two sizes.
  if (pHost->HasGameWindow()) {
    pHost->ResizeGameWindows(m_iScreenWidth, m_iScreenHeight);
    // The same world point stays in the middle of the screen.
    pHost->ScrollBackgroundView((m_iScreenWidth - iOldWidth) / 2, (m_iScreenHeight - iOldHeight) / 2);
  }
  if (bSave) m_pPrefs->SetInt("resolution", iResolution, kGlobal, true);
  pHost->ResizeTopModalWindow(m_iScreenWidth, m_iScreenHeight);
  pHost->CentreInformationWindow(m_iScreenWidth);
}

// Returns true when the platform ends in the requested mode, including when it was there already.
bool MGSettings::ToggleFullScreen(bool bFullscreen) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  if (!pPlatform) return false;
  if (!pPlatform->IsFullscreen()) {
    if (!bFullscreen) return true;
    int iChosen = ChooseFullscreenResolution();
    // Not saved, so that "resolution" keeps the windowed choice to return to. ToggleResolution
    // keeps the current windowed state, hence the separate SetDisplay that follows.
    if (iChosen >= 0) ToggleResolution(iChosen, false);
    pPlatform->SetDisplay(m_iScreenWidth, m_iScreenHeight, true);
    if (!pPlatform->IsFullscreen()) return false;
    m_pPrefs->SetInt("fullscreen", 1, kGlobal, true);
    return true;
  }
  if (bFullscreen) return true;
  // The window comes first and its size second, because ToggleResolution applies whichever mode
  // the platform is in.
  if (pPlatform->SetFullscreen(false)) {
    ToggleResolution(m_pPrefs->GetInt("resolution", 0, kGlobal), false);
    m_pPrefs->SetInt("fullscreen", 0, kGlobal, true);
    return true;
  }
  // Second attempt: changes to the other size while still fullscreen, if the screen offers it,
  // then asks for the window again. This size is saved.
  ToggleResolution(m_iWide == 1 ? 0 : 1, true);
  if (!pPlatform->SetFullscreen(false)) return false;
  m_pPrefs->SetInt("fullscreen", 0, kGlobal, true);
  return true;
}

// Follows a mode the platform is already in: it records the mode and fits the size to it, without
// requesting a switch itself.
void MGSettings::OnDisplayChanged() {
  if (IsPlatformFullscreen()) {
    m_pPrefs->SetInt("fullscreen", 1, kGlobal, true);
    int iChosen = ChooseFullscreenResolution();
    if (iChosen >= 0) ToggleResolution(iChosen, false);
    return;
  }
  m_pPrefs->SetInt("fullscreen", 0, kGlobal, true);
  ToggleResolution(m_pPrefs->GetInt("resolution", 0, kGlobal), false);
}

void MGSettings::SetScreenSizeForTests(int iWidth, int iHeight) {
  m_iScreenWidth = iWidth;
  m_iScreenHeight = iHeight;
  m_iWide = iWidth == 1360 ? 1 : 0;
}

// With the maps emptied, InitDisplay opens a 1024 window until the modes are probed again.
void MGSettings::ResetDisplayForTests() {
  m_iScreenWidth = 0;
  m_iScreenHeight = 0;
  m_iWide = 0;
  m_mExactModes.clear();
  m_mAtLeastModes.clear();
}
