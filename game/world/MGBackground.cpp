#include "game/world/MGBackground.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"

namespace {

float ScreenWidth() { return static_cast<float>(MGSettings::GetScreenWidth()); }
int ScreenHeight() { return MGSettings::GetScreenHeight(); }

// The bottom HUD covers the bottom of the screen; without one nothing does.
int HudHeight() {
  MGIBottomHUD* pHUD = MGIBottomHUD::Get();
  return pHUD ? pHUD->GetHeight() : 0;
}

// The level's "hud_offset", read at every clamp so that a script may change it during play.
float HudOffset() {
  TScript* pScript = GameScript();
  double dOffset = pScript ? pScript->GetGlobalNumber("hud_offset", 0) : 0;
  return std::isfinite(dOffset) ? static_cast<float>(dOffset) : 0.f;
}

bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

const TVec2 MGBackground::kNoCameraTarget(-10000.f, -10000.f);

MGBackground::MGBackground() : m_pRootSprite(TSprite::Create()) {
  m_sName = "Background";
  // No texture: the image's sprite is the camera, whose children are the tiles and the root sprite.
  m_pImageInterface = new HX2DImage();
}

MGBackground::~MGBackground() = default;

void MGBackground::SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY) {
  m_fMinX = fMinX;
  m_fMaxX = fMaxX;
  m_fMinY = fMinY;
  m_fMaxY = fMaxY;
}

int MGBackground::GetWidth() { return lw::ClampToInt(m_fMaxX - m_fMinX) + 512; }
int MGBackground::GetHeight() { return lw::ClampToInt(m_fMaxY - m_fMinY) + 512; }

TVec2 MGBackground::GetTranslation() { return m_pImageInterface->GetSprite()->GetPosition(); }

TVec2 MGBackground::Clamp(TVec2 t) {
  if (t.y > 256.f - m_fMinY) t.y = 256.f - m_fMinY;
  if (t.y < 256.f - m_fMaxY + HudOffset()) t.y = 256.f - m_fMaxY + HudOffset();
  if (t.x < 256.f - m_fMaxX + (ScreenWidth() - 512.f)) t.x = 256.f - m_fMaxX + (ScreenWidth() - 512.f);
  if (t.x > 256.f - m_fMinX) t.x = 256.f - m_fMinX;
  return t;
}

void MGBackground::ApplyTranslation(TVec2 vTranslation) {
  if (!IsFinite(vTranslation)) {
    HX2D_WARNING("the view stays where it is: it was asked to go to a point that is not a number");
    return;
  }
  SetPosition(Clamp(vTranslation), false);
}

TVec2 MGBackground::TranslationFor(float fX, float fY) {
  const TMat3& m = std::as_const(*m_pImageInterface->GetSprite()).GetMatrix();
  return TVec2(ScreenWidth() * 0.5f * m.m[0][0] - fX, m.m[1][1] * 256.f - fY);
}

void MGBackground::SetViewPoint(float fX, float fY) { ApplyTranslation(TranslationFor(fX, fY)); }

TVec2 MGBackground::GetViewPoint() {
  const TMat3& m = std::as_const(*m_pImageInterface->GetSprite()).GetMatrix();
  TVec2 t = GetTranslation();
  return TVec2(ScreenWidth() * 0.5f * m.m[0][0] - t.x, 256.f * m.m[1][1] - t.y);
}

void MGBackground::ScrollView(const TVec2& vDelta) { ApplyTranslation(GetTranslation() + vDelta); }

TVec2 MGBackground::ScreenToWorld(const TPoint& point) {
  TVec2 t = GetTranslation();
  return TVec2(static_cast<float>(point.x) - t.x, static_cast<float>(point.y) - t.y);
}

TPoint MGBackground::WorldToScreen(const TVec2& vWorld) {
  TVec2 t = GetTranslation();
  return TPoint(lw::ClampToInt(vWorld.x + t.x), lw::ClampToInt(vWorld.y + t.y));
}

TPoint MGBackground::ModifyScreenPoint(HX2DRenderableObject* pObject, const TPoint& point) {
  // Widths are never negative; a negative one would be a broken picture, kept from pushing the point off screen.
  unsigned uWidth = pObject ? static_cast<unsigned>(std::max(pObject->GetWidth(), 0)) : 0u;
  unsigned uHeight = pObject ? static_cast<unsigned>(std::max(pObject->GetHeight(), 0)) : 0u;
  int iHalfWidth = static_cast<int>(uWidth * 0.5);
  int iHalfHeight = static_cast<int>(uHeight * 0.5);
  int iScreenWidth = MGSettings::GetScreenWidth();
  int iBottom = ScreenHeight() - HudHeight() - iHalfHeight;
  TPoint out = point;
  if (point.x < iHalfWidth) out.x = iHalfWidth;
  else if (point.x > iScreenWidth - iHalfWidth) out.x = iScreenWidth - iHalfWidth;
  if (point.y < iHalfHeight) out.y = iHalfHeight;
  else if (point.y > iBottom) out.y = iBottom;
  return out;
}

TRect MGBackground::GetViewRect() {
  TVec2 vOrigin = ScreenToWorld(TPoint(0, 0));
  int iLeft = lw::ClampToInt(vOrigin.x);
  int iTop = lw::ClampToInt(vOrigin.y);
  return TRect(iLeft, iTop, iLeft + MGSettings::GetScreenWidth(), iTop + ScreenHeight() - HudHeight());
}

void MGBackground::MoveCamera(float fX, float fY, float fSpeed, str sCallback) {
  // A move that cannot end (no speed, or a point that is not a number) would hold the script waiting for its
  // callback for ever and could put a NaN into the view and the save: it is refused, and the view stays.
  if (HX2D_REPORT_IF(std::isfinite( fX ) && std::isfinite( fY ), ERROR_WRONG_LUA_VALUE) != 0) return;
  if (HX2D_REPORT_IF(std::isfinite( fSpeed ) && fSpeed > 0.f, ERROR_WRONG_LUA_VALUE) != 0) return;
  m_vCameraRequest = TVec2(fX, fY);
  m_vCameraTarget = Clamp(TranslationFor(fX, fY));
  m_fCameraSpeed = fSpeed;
  m_sEndMoveCallback = sCallback;
}

ErrorCodeID MGBackground::UpdateCameraMove(const float& fDt) {
  if (m_vCameraTarget == kNoCameraTarget) return 0;
  TVec2 vCurrent = GetTranslation();
  if (vCurrent != m_vCameraTarget) {
    TVec2 vToTarget = m_vCameraTarget - vCurrent;
    TVec2 vStep = vToTarget;
    vStep.Normalize();
    vStep = vStep * (m_fCameraSpeed * fDt * 0.001f);
    if (!IsFinite(vStep) || vStep.LengthSquared() == 0.f) return 0;  // a frame of no time (a pause)
    // The last step lands on the target itself: adding the remainder could miss it by a rounding.
    TVec2 vNext = vToTarget.LengthSquared() < vStep.LengthSquared() ? m_vCameraTarget : vCurrent + vStep;
    ApplyTranslation(vNext);
    // The bounds moved under the move (the screen was resized): where the view is stopped is where it ends.
    if (GetTranslation() == vCurrent) m_vCameraTarget = vCurrent;
    return 0;
  }
  m_vCameraTarget = kNoCameraTarget;
  if (m_sEndMoveCallback.empty()) return 0;
  TScript* pScript = GameScript();
  if (HX2D_REPORT(HX2DLuaCaller::Call( pScript, m_sEndMoveCallback )) != 0) {
    MGHost::Get()->SetGameWindowError();
    return 1;
  }
  // The end function may have ended the game, and this background with it; or it started the next move, whose
  // own end function stays.
  if (GetInstance() == this && m_vCameraTarget == kNoCameraTarget) m_sEndMoveCallback.clear();
  return 0;
}

TVec2 MGBackground::GetCameraMoveDirection() {
  if (m_vCameraTarget == kNoCameraTarget) return TVec2();
  TVec2 vDirection = GetTranslation() - m_vCameraTarget;
  vDirection.Normalize();
  return vDirection;
}
