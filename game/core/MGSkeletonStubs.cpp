// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the game-core work lands.
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "sdk/gfx/TSprite.h"

// SKELETON (view slice): MGGameRender.cpp, MGBackground.cpp.
ErrorCodeID MGGame::ComputeRenderingList() { return 0; }
void MGGame::Draw() {}
bool MGGame::CompareDepth(const HX2DRenderableObject* pA, const HX2DRenderableObject* pB) {
  return pA->GetPosition().y < pB->GetPosition().y;
}
MGBackground::MGBackground() : m_pRootSprite(TSprite::Create()) {}
MGBackground::~MGBackground() = default;
void MGBackground::SetBounds(float fMinX, float fMaxX, float fMinY, float fMaxY) {
  m_fMinX = fMinX;
  m_fMaxX = fMaxX;
  m_fMinY = fMinY;
  m_fMaxY = fMaxY;
}
void MGBackground::SetViewPoint(float, float) {}
TVec2 MGBackground::GetViewPoint() { return TVec2(); }
void MGBackground::ScrollView(const TVec2&) {}
TVec2 MGBackground::ScreenToWorld(const TPoint& p) { return TVec2(static_cast<float>(p.x), static_cast<float>(p.y)); }
TPoint MGBackground::WorldToScreen(const TVec2& v) { return TPoint{static_cast<int>(v.x), static_cast<int>(v.y)}; }
TPoint MGBackground::ModifyScreenPoint(HX2DRenderableObject*, const TPoint& p) { return p; }
TRect MGBackground::GetViewRect() { return TRect(); }
void MGBackground::MoveCamera(float, float, float, str) {}
ErrorCodeID MGBackground::UpdateCameraMove(const float&) { return 0; }
TVec2 MGBackground::GetCameraMoveDirection() { return TVec2(); }

// SKELETON (sound slice): MGGameSound.cpp.
void MGGame::InitSoundBookkeeping() {}
void MGGame::ReleaseSoundBookkeeping() {}
ErrorCodeID MGGame::PlayMusic(str, bool) { return 0; }
void MGGame::KillCurrentMusic() {}
void MGGame::UpdateSoundAttenuation() {}
ErrorCodeID MGGame::UpdateFX() { return 0; }
