/*
 * Runs the shop as a full-screen window over the game. Init switches the game state, mutes the
 * effects and takes the focus, and the destructor undoes each of these, so the two must be kept in
 * step. In between, drawing goes to the shop scene and the pointer to its objects, while the
 * animation task redraws the screen and ticks the two message windows that may be open over it.
 */
#include "game/ui/MGShopWindow.h"

#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/ui/MGWindowState.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGShopObject.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TWindowManager.h"

MGShopWindow* MGShopWindow::s_pInstance = nullptr;

MGShopWindow::MGShopWindow() { s_pInstance = this; }

MGShopWindow::~MGShopWindow() {
  // Cleared only when it still points here: a second shop made before this one is destroyed has
  // already put itself in its place.
  if (s_pInstance == this) s_pInstance = nullptr;
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (MGIGameWindow* pGameWindow = MGIGameWindow::Get()) {
    auto* pWindow = dynamic_cast<TWindow*>(pGameWindow);
    if (pManager && pWindow) {
      pManager->SetFocus(pWindow);
      // The top modal window's default focus was set to this window in Init, so it has to be moved
      // off it as well.
      if (TModalWindow* pTop = pManager->GetTopModalWindow()) pTop->SetDefaultFocus(pWindow);
    }
  }
  MGReleaseTooltipBubble(this);
  if (MGGame* pGame = MGGame::GetInstance()) MGLeaveGameWindowState(*pGame, GameState::PLAYING);
  MGSoundBook::Get().MuteSoundType(SoundGroup::SFX, m_bSfxWasMuted);
}

void MGShopWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::SHOP);
  // Read before muting: after the next call it would give the shop's own mute, and closing would
  // leave the effects silent.
  m_bSfxWasMuted = MGSoundBook::Get().IsSoundTypeMuted(SoundGroup::SFX);
  MGSoundBook::Get().MuteSoundType(SoundGroup::SFX, true);
  const int iWidth = MGSettings::GetScreenWidth(), iHeight = MGSettings::GetScreenHeight();
  if (TWindow* pParent = GetParent()) pParent->SetWindowSize(iWidth, iHeight);
  SetWindowSize(iWidth, iHeight);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) {
    pManager->SetFocus(this);
    if (TModalWindow* pTop = pManager->GetTopModalWindow()) pTop->SetDefaultFocus(this);
  }
}

void MGShopWindow::Draw() {
  TRenderer* pRenderer = TRenderer::GetInstance();
  if (!pRenderer) return;
  const bool bBegun = pRenderer->Begin2d();
  pRenderer->FillRect(TRect(0, 0, GetWindowWidth(), GetWindowHeight()), TColor(0.f, 0.f, 0.f, 1.f));
  if (MGShopBackground* pScene = MGShopBackground::GetInstance()) pScene->Draw(-1, true);
  // Only a 2D pass begun by this call is ended here.
  if (bBegun) pRenderer->End2d();
}

bool MGShopWindow::OnTaskAnimate() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  MGTickOpenWindow(this, "MGInformationWindow");
  MGTickOpenWindow(this, "MGBanquetAndEndQuestWindow");
  return true;
}

bool MGShopWindow::OnMouseMove(const TPoint& point) {
  MGShopBackground* pScene = MGShopBackground::GetInstance();
  if (pScene) {
    for (MGShopObject* pObject : pScene->GetObjectsById()) {
      if (pObject->OnMouseOver(point)) return true;
    }
  }
  // Reached only when no object answered the move, so an object's own cursor is not overwritten.
  MGShowDefaultCursor();
  return true;
}

bool MGShopWindow::OnMouseDown(const TPoint& point) {
  if (MGShopBackground* pScene = MGShopBackground::GetInstance()) {
    for (MGShopObject* pObject : pScene->GetObjectsById()) {
      if (pObject->OnClick(point)) return true;
    }
  }
  return true;
}
