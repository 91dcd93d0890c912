#include "game/ui/MGMapWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFxManager.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/ui/MGWindowState.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

MGMapWindow* MGMapWindow::s_pInstance = nullptr;

namespace {

// The world's view beyond its outer tiles, as the background keeps it.
const float kBeyond = 256.f;

void SetEffectFactor(float fFactor) {
  if (HX2DFxManager::IsCreated()) HX2DFxManager::GetInstance()->SetFactor(fFactor);
}

void ReplayEffects() { HX2D_REPORT(MGSoundBook::Get().ReplayAllFX()); }

void CloseMap() {
  if (TScript* pScript = GameScript()) pScript->DoLuaString("CloseWindow()");
}

} // namespace

MGMapWindow::MGMapWindow() { s_pInstance = this; }

MGMapWindow::~MGMapWindow() {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (pBackground && m_bScaled) {
    pBackground->Scale(1.f / m_fScale, 1.f / m_fScale);
    pBackground->SetViewPoint(m_vSavedViewPoint.x, m_vSavedViewPoint.y);
    ReplayEffects();
  }
  SetEffectFactor(1.f);
  if (MGGame* pGame = MGGame::GetInstance()) MGLeaveGameWindowState(*pGame, GameState::PLAYING);
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGMapWindow::Init(TWindowStyle& style) {
  TWindow::Init(style);
  StartWindowAnimation(33, true, true, false);
  if (MGGame* pGame = MGGame::GetInstance()) MGEnterGameWindowState(*pGame, GameState::MAP);
  MGShowDefaultCursor();
  m_vMargin = TVec2(static_cast<float>(style.GetNumber("margin_x", 0)), static_cast<float>(style.GetNumber("margin_y", 0)));
  if (!std::isfinite(m_vMargin.x) || !std::isfinite(m_vMargin.y)) m_vMargin = TVec2();

  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground) return;
  const float W = static_cast<float>(GetWindowWidth()), H = static_cast<float>(GetWindowHeight());
  const float bw = static_cast<float>(pBackground->GetWidth()), bh = static_cast<float>(pBackground->GetHeight());
  m_vSavedViewPoint = pBackground->GetViewPoint();
  if (HX2D_REPORT_IF(bw > 0.f && bh > 0.f, ERROR_WRONG_VALUE) != 0) {
    // A world of no size shows nothing to click on: the map closes (at its first tick, once it is open) and the
    // view stays.
    m_bCloseAtFirstTick = true;
    return;
  }
  const float sx = (W - m_vMargin.x) / bw, sy = (H - m_vMargin.y) / bh;
  const float s = sx <= sy ? sx : sy;
  if (HX2D_REPORT_IF(std::isfinite(s) && s > 0.f, ERROR_WRONG_VALUE) != 0) {
    m_bCloseAtFirstTick = true;
    return;
  }
  m_fScale = s;
  const float fOffsetX = (W - bw * s) * 0.5f + m_vMargin.x;
  const float fOffsetY = (H - bh * s) * 0.5f + m_vMargin.y;
  pBackground->Scale(s, s);
  m_bScaled = true;
  // Half of minY only, while x takes minX whole: the map's framing as the level designers drew it.
  const float fScreenWidth = static_cast<float>(MGSettings::GetScreenWidth());
  pBackground->SetViewPoint(((fScreenWidth - 512.f) * 0.5f + pBackground->GetMinX()) * s - fOffsetX,
                            pBackground->GetMinY() * 0.5f * s - fOffsetY);
  ReplayEffects();
  SetEffectFactor(s);
}

void MGMapWindow::Draw() {
  SetEffectFactor(m_fScale);
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground || !m_bScaled) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer && pRenderer->Begin2d();
  pBackground->Draw(-1, false);
  if (bBegun) pRenderer->End2d();
}

void MGMapWindow::HideFlags() {
  MGGame* pGame = MGGame::GetInstance();
  TWindow* pParent = GetParent();
  TWindow* pGrandParent = pParent ? pParent->GetParent() : nullptr;
  if (!pGame || !pGrandParent) return;
  for (const str& sFlag : pGame->GetFlagsMapNotDisplayed()) {
    if (TWindow* pFlag = pGrandParent->GetChildWindow(sFlag, -1)) pFlag->SetEnabled(false);
  }
}

bool MGMapWindow::OnTaskAnimate() {
  if (m_bCloseAtFirstTick) {
    m_bCloseAtFirstTick = false;
    CloseMap();
    return true;
  }
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
  MGTickOpenWindow(this, "MGInformationWindow");
  MGTickOpenWindow(this, "MGBanquetAndEndQuestWindow");
  HideFlags();
  return true;
}

bool MGMapWindow::MapPointToWorld(const TPoint& point, TVec2& vWorld) const {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground || !m_bScaled) return false;
  const float W = static_cast<float>(GetWindowWidth()), H = static_cast<float>(GetWindowHeight());
  const float sw = static_cast<float>(pBackground->GetWidth()) * m_fScale;
  const float sh = static_cast<float>(pBackground->GetHeight()) * m_fScale;
  const float fLeft = (W - m_vMargin.x - sw) * 0.5f + m_vMargin.x;
  const float fTop = m_vMargin.y + (H - m_vMargin.y - sh) * 0.5f;
  const float px = static_cast<float>(point.x), py = static_cast<float>(point.y);
  if (px < fLeft || px > fLeft + sw || py < fTop || py > fTop + sh || sw <= 0.f || sh <= 0.f) return false;
  const float u = (px - fLeft) / sw, v = (py - fTop) / sh;
  const float fHalfScreen = static_cast<float>(MGSettings::GetScreenWidth()) * 0.5f;
  vWorld.x = (pBackground->GetMinX() - fHalfScreen) * (1.f - u) + u * (fHalfScreen + pBackground->GetMaxX());
  vWorld.y = (1.f - v) * (pBackground->GetMinY() - kBeyond) + v * (pBackground->GetMaxY() + kBeyond);
  return true;
}

bool MGMapWindow::OnMouseDown(const TPoint& point) {
  TVec2 vWorld;
  if (MapPointToWorld(point, vWorld)) {
    m_vSavedViewPoint = vWorld;
    CloseMap();
    if (MGGame* pGame = MGGame::GetInstance()) pGame->UnselectCurrent();
  }
  return true;
}
