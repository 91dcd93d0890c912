#include "game/ui/MGMapWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/play/MGGame.h"
#include "game/ui/MGWindowState.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

MGMapWindow* MGMapWindow::s_pInstance = nullptr;

namespace {

// The world's view beyond its outer tiles, as the background keeps it.
const float kBeyond = 256.f;
// A plain picture that has not changed for this many frames is taken for still: about a second.
const int kQuietFrames = 30;

void SetEffectFactor(float fFactor) {
  if (HX2DFxManager::IsCreated()) HX2DFxManager::GetInstance()->SetFactor(fFactor);
}

void ReplayEffects() { HX2D_REPORT(MGSoundBook::Get().ReplayAllFX()); }

// A sprite of the plain kind, whose picture changes only when it is changed (not an animation nor an effect), with
// its children of the same kind.
bool IsStillTree(const TSprite& sprite) {
  if (std::strcmp(sprite.GetTypeName(), "TSprite") != 0) return false;
  for (const auto& pChild : sprite.GetChildren()) {
    if (!IsStillTree(*pChild)) return false;
  }
  return true;
}

bool SameSpec(const TDrawSpec& a, const TDrawSpec& b) {
  return std::memcmp(a.m_Matrix.m, b.m_Matrix.m, sizeof(a.m_Matrix.m)) == 0 && a.m_vRefPoint.x == b.m_vRefPoint.x &&
         a.m_vRefPoint.y == b.m_vRefPoint.y && a.m_fAlpha == b.m_fAlpha && a.m_uFlags == b.m_uFlags &&
         a.m_iLayer == b.m_iLayer;
}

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
  // The background is drawn on the screen, not in the window: the offsets count from the screen's corner, so that
  // the map falls inside its window wherever the layout puts it (in the middle of a screen wider than the map).
  const TRect screen = GetScreenRect();
  const float fOffsetX = static_cast<float>(screen.left) + (W - bw * s) * 0.5f + m_vMargin.x;
  const float fOffsetY = static_cast<float>(screen.top) + (H - bh * s) * 0.5f + m_vMargin.y;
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
  TRenderer* pRenderer = TRenderer::GetInstance();
  if (!pRenderer) return;
  const bool bBegun = pRenderer->Begin2d();
  // The map takes the whole screen's place: nothing of the game under it (its bottom bar, the faery) shows beside
  // it on a screen wider than the map, nor below the world.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) {
    pRenderer->FillRect(TRect(0, 0, pManager->GetScreenWidth(), pManager->GetScreenHeight()),
                        TColor(0.f, 0.f, 0.f, 1.f));
  }
  MGBackground* pBackground = MGBackground::GetInstance();
  if (pBackground && m_bScaled) {
    // The world's pictures reach past its bounds (its tiles are whole), past the map's side on a screen wider than
    // the map: the map would stand off the middle of the screen.
    const TRect window = GetScreenRect();
    pRenderer->SetClip(&window);
    if (!CollectPieces(*pBackground) || !DrawWithStillLayers()) pBackground->Draw(-1, false);
    pRenderer->SetClip(nullptr);
  }
  if (bBegun) pRenderer->End2d();
  // Nothing held past the frame: a piece the world lets go of goes now.
  m_vPieces.clear();
}

bool MGMapWindow::CollectPieces(MGBackground& background) {
  m_vPieces.clear();
  // The world drawn whole is the background's image under the identity spec: its camera sprite, the tiles under
  // it and the root sprite of the world's objects. Any other shape is drawn whole.
  auto* pImage = dynamic_cast<HX2DImage*>(background.GetImage());
  TSprite* pCamera = pImage && !pImage->GetTextureDatabase() ? pImage->GetSprite().get() : nullptr;
  TSprite* pRoot = background.GetRootSprite().get();
  if (!pCamera || !pRoot || pRoot->GetParent() != pCamera) return false;
  // Without pictures of their own, their children are drawn in the order they are kept, negative layers first.
  for (const TSprite* pParent : {pCamera, pRoot}) {
    if (std::strcmp(pParent->GetTypeName(), "TSprite") != 0 || pParent->GetTexture()) return false;
  }
  if (!pCamera->IsVisible() || !pRoot->IsVisible()) return true;
  const TDrawSpec cameraSpec = TDrawSpec::Combine(pCamera->GetSpec(), TDrawSpec());
  const TDrawSpec rootSpec = TDrawSpec::Combine(pRoot->GetSpec(), cameraSpec);
  const TSprite* pLastParent = nullptr;
  int iLastLayer = 0, iRun = 0;
  auto Add = [&](const std::shared_ptr<TSprite>& pSprite, const TSprite* pParent, const TDrawSpec& spec) {
    if (pParent != pLastParent || pSprite->GetLayer() != iLastLayer) ++iRun;
    pLastParent = pParent;
    iLastLayer = pSprite->GetLayer();
    Piece piece;
    piece.m_pSprite = pSprite;
    piece.m_Spec = spec;
    piece.m_bStill = IsStillTree(*pSprite) && QuietFrames(*pSprite, m_vPieces.size()) >= kQuietFrames;
    piece.m_iRun = iRun;
    m_vPieces.push_back(std::move(piece));
  };
  m_vSeen.clear();
  for (const auto& pChild : pCamera->GetChildren()) {
    if (pChild.get() != pRoot) {
      Add(pChild, pCamera, cameraSpec);
      continue;
    }
    for (const auto& pObject : pRoot->GetChildren()) Add(pObject, pRoot, rootSpec);
  }
  m_vLastSeen.swap(m_vSeen);
  return true;
}

int MGMapWindow::QuietFrames(const TSprite& sprite, size_t uIndex) {
  Seen seen;
  seen.m_pSprite = &sprite;
  seen.m_pTexture = sprite.GetTexture().get();
  seen.m_Spec = sprite.GetSpec();
  seen.m_bVisible = sprite.IsVisible();
  // Usually at the same place as last frame; after an object came or went, further on or back.
  const Seen* pLast = uIndex < m_vLastSeen.size() && m_vLastSeen[uIndex].m_pSprite == &sprite ? &m_vLastSeen[uIndex]
                                                                                              : nullptr;
  for (size_t i = 0; !pLast && i < m_vLastSeen.size(); ++i) {
    if (m_vLastSeen[i].m_pSprite == &sprite) pLast = &m_vLastSeen[i];
  }
  // What the map found at its opening counts as still.
  const bool bSame = pLast && pLast->m_pTexture == seen.m_pTexture && pLast->m_bVisible == seen.m_bVisible &&
                     SameSpec(pLast->m_Spec, seen.m_Spec);
  if (!pLast) seen.m_iQuietFrames = m_vLastSeen.empty() ? kQuietFrames : 0;
  else if (bSame) seen.m_iQuietFrames = std::min(pLast->m_iQuietFrames + 1, kQuietFrames);
  m_vSeen.push_back(seen);
  return seen.m_iQuietFrames;
}

void MGMapWindow::AddLooks(const TSprite& sprite, std::vector<Look>& vLooks) const {
  Look look;
  look.m_pSprite = &sprite;
  look.m_pTexture = sprite.GetTexture();
  look.m_Spec = sprite.GetSpec();
  look.m_bVisible = sprite.IsVisible();
  look.m_uChildren = sprite.GetChildren().size();
  vLooks.push_back(std::move(look));
  for (const auto& pChild : sprite.GetChildren()) AddLooks(*pChild, vLooks);
}

template <class Fn>
bool MGMapWindow::DrawStill(StillLayer& layer, Fn fnInPicture) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  const int iWidth = pManager ? pManager->GetScreenWidth() : 0, iHeight = pManager ? pManager->GetScreenHeight() : 0;
  m_vLooks.clear();
  for (const Piece& piece : m_vPieces) {
    if (!fnInPicture(piece)) continue;
    // The parent's spec counts too: the camera moves the whole picture.
    Look parent;
    parent.m_Spec = piece.m_Spec;
    m_vLooks.push_back(std::move(parent));
    AddLooks(*piece.m_pSprite, m_vLooks);
  }
  const std::vector<Look>& vDrawn = layer.m_vDrawn;
  const bool bSame = layer.m_Target.Holds(iWidth, iHeight) && m_vLooks.size() == vDrawn.size() &&
                     std::equal(m_vLooks.begin(), m_vLooks.end(), vDrawn.begin(), [](const Look& a, const Look& b) {
                       return a.m_pSprite == b.m_pSprite && a.m_pTexture == b.m_pTexture &&
                              a.m_bVisible == b.m_bVisible && a.m_uChildren == b.m_uChildren &&
                              SameSpec(a.m_Spec, b.m_Spec);
                     });
  if (!bSame) {
    layer.m_vDrawn.clear();
    if (!layer.m_Target.Begin(iWidth, iHeight)) return false;
    layer.m_Bounds = TRect();
    bool bAny = false;
    for (const Piece& piece : m_vPieces) {
      if (!fnInPicture(piece)) continue;
      piece.m_pSprite->Draw(piece.m_Spec, -1);
      if (!piece.m_pSprite->IsVisible()) continue;
      const TRect rect = piece.m_pSprite->GetRect(piece.m_Spec, -1);
      if (rect.left >= rect.right || rect.top >= rect.bottom) continue;
      TRect& bounds = layer.m_Bounds;
      bounds = bAny ? TRect(std::min(bounds.left, rect.left), std::min(bounds.top, rect.top),
                            std::max(bounds.right, rect.right), std::max(bounds.bottom, rect.bottom))
                    : rect;
      bAny = true;
    }
    layer.m_Target.End();
    ++m_iStillDraws;
    layer.m_vDrawn.swap(m_vLooks);
  }
  layer.m_Target.Draw(layer.m_Bounds);
  return true;
}

bool MGMapWindow::DrawWithStillLayers() {
  // The first moving piece's layer, and the place of the last moving piece in the drawing order.
  int iFirstMoving = INT_MAX;
  const Piece* pLastMoving = nullptr;
  for (const Piece& piece : m_vPieces) {
    if (piece.m_bStill) continue;
    if (iFirstMoving == INT_MAX) iFirstMoving = piece.m_iRun;
    pLastMoving = &piece;
  }
  const Piece* pAfterMoving = pLastMoving ? pLastMoving + 1 : m_vPieces.data() + m_vPieces.size();
  auto Under = [iFirstMoving](const Piece& piece) { return piece.m_bStill && piece.m_iRun <= iFirstMoving; };
  // A still piece after the last moving one, outside the first moving layer (whose still pieces go under).
  auto Over = [pAfterMoving, iFirstMoving](const Piece& piece) {
    return piece.m_bStill && &piece >= pAfterMoving && piece.m_iRun > iFirstMoving;
  };
  if (!DrawStill(m_Under, Under)) return false;
  for (const Piece& piece : m_vPieces) {
    if (!Under(piece) && !Over(piece)) piece.m_pSprite->Draw(piece.m_Spec, -1);
  }
  // Drawn once the pieces under it are: a device that cannot keep it draws those pieces live.
  if (!DrawStill(m_Over, Over)) {
    for (const Piece& piece : m_vPieces) {
      if (Over(piece)) piece.m_pSprite->Draw(piece.m_Spec, -1);
    }
  }
  return true;
}

void MGMapWindow::HideFlags() {
  MGGame* pGame = MGGame::GetInstance();
  TWindow* pParent = GetParent();
  if (!pGame || !pParent) return;
  // The names come from a save or a script: only a picture beside the map is a flag. The map itself, the windows
  // holding it and its buttons ("close") stay whatever the list says, or the player could be left in the map.
  for (const str& sFlag : pGame->GetFlagsMapNotDisplayed()) {
    TWindow* pFlag = pParent->GetChildWindow(sFlag, 1);
    if (pFlag && pFlag != this && pFlag->IsKindOf(TImage::ClassId())) pFlag->SetEnabled(false);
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
