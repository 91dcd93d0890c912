/*
 * Draws its screen rectangle with a tinted texture, or with a plain colour when the style gives a
 * colour and no texture path.
 */
#include "sdk/ui/TImage.h"

#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

TImage::TImage() = default;
TImage::~TImage() = default;

void TImage::Init(TWindowStyle& style) {
  TWindow::Init(style);
  m_fAlpha = lw::ClampAlpha(static_cast<float>(style.GetNumber("alpha", 1.0)));
  m_Tint = style.GetColor("color", TColor());
  str path = style.GetString("texture", "");
  m_bFill = path.empty() && style.Has("color");
  // The texture's size is used only when the style gives neither "w" nor "h". SetTexture has to
  // succeed first, since the body dereferences m_pTexture.
  if (!path.empty() && SetTexture(path, m_fAlpha) && !style.Has("w") && !style.Has("h")) {
    SetWindowSize(m_pTexture->GetWidth(), m_pTexture->GetHeight());
  }
}

void TImage::SetTexture(const std::shared_ptr<TTexture>& pTexture, float fAlpha) {
  m_pTexture = pTexture;
  SetAlpha(fAlpha);
}

bool TImage::SetTexture(const str& path, float fAlpha) {
  SetTexture(TTexture::Get(path), fAlpha);
  // On false the previous texture is already gone, not kept.
  return m_pTexture != nullptr;
}

void TImage::SetAlpha(float fAlpha) {
  m_fAlpha = lw::ClampAlpha(fAlpha);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}

void TImage::Draw() {
  if ((!m_pTexture && !m_bFill) || m_fAlpha <= 0.f) return;
  TColor color = m_Tint;
  // The two alphas multiply: a tint alpha of 0.5 with m_fAlpha 0.5 draws at 0.25.
  color.a *= m_fAlpha;
  TRenderer::GetInstance()->FillRect(GetScreenRect(), color, m_pTexture);
}
