#include "game/core/MGHost.h"

#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameWindow.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/sound/TSoundManager.h"
#include "sdk/ui/TWindowManager.h"

namespace {

MGHost* g_pHost = nullptr;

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
  static MGHost s_Plain;
  return g_pHost ? g_pHost : &s_Plain;
}

void MGHost::Set(MGHost* pHost) { g_pHost = pHost; }

bool MGHost::HasGameWindow() { return MGGameWindow::GetInstance() != nullptr; }

bool MGHost::IsGamePlaying() {
  MGGame* pGame = MGGame::GetInstance();
  return pGame && pGame->GetGameState() != GameState::LOADING;
}

void MGHost::SetGameWindowError() {
  if (MGGameWindow* pWindow = MGGameWindow::GetInstance()) pWindow->SetError();
}

void MGHost::CloseGameWindow() {
  MGGameWindow* pWindow = MGGameWindow::GetInstance();
  TWindow* pParent = pWindow ? pWindow->GetParent() : nullptr;
  if (pParent) pParent->DestroyAllChildren();
}

void MGHost::ResizeGameWindows(int iWidth, int iHeight) {
  if (MGGameWindow* pWindow = MGGameWindow::GetInstance()) pWindow->ResizeToScreen(iWidth, iHeight);
}

void MGHost::ScrollBackgroundView(int iDx, int iDy) {
  if (!MGGameWindow::GetInstance()) return;
  if (MGBackground* pBackground = MGBackground::GetInstance()) {
    pBackground->ScrollView(TVec2(static_cast<float>(iDx), static_cast<float>(iDy)));
  }
}

void MGHost::SetTypeVolume(int iGroup, float fVolume) {
  int slot = GroupSlot(iGroup);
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
  if (!pPlatform) return true;
  std::shared_ptr<TTexture> pTexture = TTexture::Get(sFile);
  if (!pTexture) return false;
  return pPlatform->SetCursor(pTexture, TPoint(iHotSpotX, iHotSpotY), false);
}
