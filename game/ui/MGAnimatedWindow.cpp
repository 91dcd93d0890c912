/*
 * Holds one engine picture and keeps it at the middle of the window, whether the size comes from
 * the picture or from a new parent. A flag stored with the picture tells whether it is animated,
 * and playing, stopping and the running test rely on it before they cast.
 */
#include "game/ui/MGAnimatedWindow.h"

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TRenderer.h"

MGAnimatedWindow::MGAnimatedWindow() = default;
MGAnimatedWindow::~MGAnimatedWindow() = default;

bool MGAnimatedWindow::OnNewParent() {
  if (TWindow* pParent = GetParent()) SetWindowSize(pParent->GetWindowWidth(), pParent->GetWindowHeight());
  CentreImage();
  return true;
}

void MGAnimatedWindow::CentreImage() {
  // Integer halves: a window of 121 by 40 puts the picture at (60, 20).
  if (m_pImage) m_pImage->SetPosition(GetWindowWidth() / 2, GetWindowHeight() / 2);
}

ErrorCodeID MGAnimatedWindow::TakeImage(HX2DImageInterface* pImage, bool bAnimated) {
  // Ownership passes before the check, so the caller may release its pointer in the call; a null
  // one still drops the previous picture.
  m_pImage.reset(pImage);
  HX2D_CHECK(m_pImage != NULL, ERROR_NULL_POINTER);
  m_bAnimated = bAnimated;
  SetWindowSize(m_pImage->GetWidth(), m_pImage->GetHeight());
  CentreImage();
  return 0;
}

ErrorCodeID MGAnimatedWindow::SetAnimatedImage(HX2DAnimatedImage* pImage) { return TakeImage(pImage, true); }

ErrorCodeID MGAnimatedWindow::SetImage(HX2DImage* pImage) { return TakeImage(pImage, false); }

ErrorCodeID MGAnimatedWindow::PlayAnim() {
  HX2D_CHECK(m_pImage != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_bAnimated, ERROR_WRONG_TYPE);
  // The flag guards the static_cast: a still picture is no HX2DAnimatedImage.
  static_cast<HX2DAnimatedImage*>(m_pImage.get())->Play();
  return 0;
}

ErrorCodeID MGAnimatedWindow::StopAnim() {
  HX2D_CHECK(m_pImage != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_bAnimated, ERROR_WRONG_TYPE);
  static_cast<HX2DAnimatedImage*>(m_pImage.get())->GetAnimatedSprite()->Stop(-1);
  return 0;
}

bool MGAnimatedWindow::IsPlaying() const {
  return m_pImage && m_bAnimated && !static_cast<HX2DAnimatedImage*>(m_pImage.get())->IsAnimationFinished();
}

void MGAnimatedWindow::Draw() {
  TWindow::Draw();
  if (!m_pImage) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer->Begin2d();
  // The picture stands in window coordinates: the window's place on the screen is its parent transform.
  const TRect rect = GetScreenRect();
  m_pImage->Draw(TDrawSpec(TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top))), -1);
  // Ends the 2D pass only if this call began it, so one already open stays open for whoever began
  // it.
  if (bBegun) pRenderer->End2d();
}
