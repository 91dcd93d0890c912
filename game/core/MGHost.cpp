/*
 * Passes each request on to the game window, the game, the sound manager, the window manager or
 * the platform. The target is looked up again on every call, so no pointer to it is kept, and when
 * it is absent the call does nothing or gives a default answer. Volumes are also stored in the
 * host, so they can be read back without a sound manager.
 */
#include "game/core/MGHost.h"

#include "game/core/MGGameHooks.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/ui/TWindowManager.h"

namespace {

MGHost* g_pHost = nullptr;

// Index into m_fTypeVolumes for a sound group; -1 means the group has no slot, so test the result
// before indexing.
int GroupSlot(int iGroup) {
  switch (iGroup) {
    case 0: return 0;
    case 1000: return 1;
    case 1001: return 2;
    default: return -1;
  }
}

} // namespace

MGHost* MGHost::Get() {
  // Built on the first call and kept until the program ends. What it remembers is not carried over
  // to a host given to Set.
  static MGHost s_Plain;
  return g_pHost ? g_pHost : &s_Plain;
}

void MGHost::Set(MGHost* pHost) { g_pHost = pHost; }

bool MGHost::HasGameWindow() { return MGIGameWindow::Get() != nullptr; }

bool MGHost::IsGamePlaying() {
  MGIGame* pGame = MGIGame::Get();
  return pGame && pGame->GetGameState() != GameState::LOADING;
}

void MGHost::SetGameWindowError() {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) pWindow->SetError();
}

void MGHost::SetGameInputDisabled(bool bDisabled) {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) pWindow->DisableInput(bDisabled);
}

bool MGHost::IsGameInputDisabled() {
  MGIGameWindow* pWindow = MGIGameWindow::Get();
  return pWindow && pWindow->IsInputDisabled();
}

void MGHost::CloseGameWindow() {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) pWindow->CloseGameScreen();
}

void MGHost::ResizeGameWindows(int iWidth, int iHeight) {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) pWindow->ResizeToScreen(iWidth, iHeight);
}

void MGHost::ScrollBackgroundView(int iDx, int iDy) {
  if (MGIGameWindow* pWindow = MGIGameWindow::Get()) pWindow->ScrollView(iDx, iDy);
}

void MGHost::SetTypeVolume(int iGroup, float fVolume) {
  int slot = GroupSlot(iGroup);
  // A group without a slot, say 1002, is not remembered but still reaches the sound manager;
  // GetTypeVolume(1002) stays -1.
  if (slot >= 0) m_fTypeVolumes[slot] = fVolume;
  if (TSoundManager* pSound = TSoundManager::GetInstance()) pSound->SetTypeVolume(iGroup, fVolume);
}

void MGHost::SetMasterVolume(float fVolume) {
  m_fMasterVolume = fVolume;
  if (TSoundManager* pSound = TSoundManager::GetInstance()) pSound->SetVolume(fVolume);
}

void MGHost::PopAllModalWindows() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->PopAllModals();
}

float MGHost::GetTypeVolume(int iGroup) const {
  int slot = GroupSlot(iGroup);
  return slot >= 0 ? m_fTypeVolumes[slot] : -1.f;
}

bool MGHost::SetCursorImage(const str& sFile, int iHotSpotX, int iHotSpotY) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  // No platform means no pointer to change, which counts as success.
  if (!pPlatform) return true;
  std::shared_ptr<TTexture> pTexture = TTexture::Get(sFile);
  if (!pTexture) return false;
  return pPlatform->SetCursor(pTexture, TPoint(iHotSpotX, iHotSpotY), false);
}
