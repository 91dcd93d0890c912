/*
 * Turns draws into quads for the device of the current renderer, which is the top of a stack that
 * the public constructor pushes onto and the destructor leaves. DrawTexture places a quad's
 * corners and either sends it at once or adds it to m_vRun, which Flush hands over and empties.
 * Calls that change the device's state flush first, so quads already collected keep the state they
 * were drawn under. While a ListScope lives, DrawTexture records shared textures instead, and
 * plain fills and clips do nothing.
 */
#include "sdk/gfx/TRenderer.h"

#include "sdk/core/CurrentStack.h"
#include "sdk/gfx/TTexture.h"

TRenderer::ListScope* TRenderer::s_pListScope = nullptr;

// Scopes must end in the reverse order of their making, as each destructor puts back the scope its
// constructor found.
TRenderer::ListScope::ListScope() : m_pOuter(s_pListScope) { s_pListScope = this; }

TRenderer::ListScope::~ListScope() { s_pListScope = m_pOuter; }

TRenderer* TRenderer::GetInstance() {
  if (TRenderer* pCurrent = lw::CurrentStack<TRenderer>::Top()) return pCurrent;
  static TRenderer s_Null(nullptr, 0);
  return &s_Null;
}

TRenderer::TRenderer(lw::IRenderDevice* pDevice) : m_pDevice(pDevice) { lw::CurrentStack<TRenderer>::Push(this); }

TRenderer::TRenderer(lw::IRenderDevice* pDevice, int) : m_pDevice(pDevice) {}

TRenderer::~TRenderer() {
  // The last run still goes to the device here, so the device has to outlive its renderer.
  Flush();
  lw::CurrentStack<TRenderer>::Remove(this);
}

void TRenderer::Flush() {
  if (m_vRun.empty()) return;
  if (m_pDevice) m_pDevice->DrawQuads(m_vRun.data(), m_vRun.size());
  m_vRun.clear();
}

void TRenderer::FlushAll() {
  for (TRenderer* pRenderer : lw::CurrentStack<TRenderer>::All()) pRenderer->Flush();
}

bool TRenderer::Begin2d() {
  if (m_b2d) return false;
  m_b2d = true;
  return true;
}

void TRenderer::End2d() {
  Flush();
  m_b2d = false;
}

void TRenderer::SetFilteringMode(int iMode) {
  if (iMode != m_iFiltering) Flush();
  m_iFiltering = iMode;
  if (m_pDevice) m_pDevice->SetFilteringMode(iMode);
}

str TRenderer::GetOption(const str& sName) const {
  auto it = m_mOptions.find(sName);
  return it == m_mOptions.end() ? "" : it->second;
}

void TRenderer::FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& pTexture) {
  if (!m_pDevice) return;
  if (!pTexture) {
    if (s_pListScope) return;
    Flush();
    m_pDevice->FillRect(lw::TRectF(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                   static_cast<float>(rect.GetWidth()), static_cast<float>(rect.GetHeight())),
                        color);
    return;
  }
  TDrawSpec spec;
  // A texture 64 wide over a rectangle 32 wide is scaled by 0.5; one without width gets 0 rather
  // than a division by zero.
  float sx = pTexture->GetWidth() > 0 ? static_cast<float>(rect.GetWidth()) / pTexture->GetWidth() : 0.f;
  float sy = pTexture->GetHeight() > 0 ? static_cast<float>(rect.GetHeight()) / pTexture->GetHeight() : 0.f;
  spec.m_Matrix.Scale(sx, sy);
  spec.m_Matrix.SetTranslation(static_cast<float>(rect.left), static_cast<float>(rect.top));
  DrawTexture(*pTexture,
              lw::TRectF(0.f, 0.f, static_cast<float>(pTexture->GetWidth()), static_cast<float>(pTexture->GetHeight())),
              TVec2(), spec, color);
}

void TRenderer::QuadCorners(const lw::TRectF& source, const TVec2& anchor, const TDrawSpec& spec, TVec2 out[4]) {
  // Corners are relative to the anchor: with a width of 10 and anchor.x 3, l is -3 and r is 7. A
  // horizontal flip swaps them, so the same span is covered with the picture reversed.
  float l = -anchor.x, t = -anchor.y, r = source.w - anchor.x, b = source.h - anchor.y;
  // Mirroring keeps the rectangle where it is and swaps the picture inside it.
  if (spec.m_uFlags & TDrawSpec::kFlipH) std::swap(l, r);
  if (spec.m_uFlags & TDrawSpec::kFlipV) std::swap(t, b);
  out[0] = spec.m_Matrix.Transform(TVec2(l, t));
  out[1] = spec.m_Matrix.Transform(TVec2(r, t));
  out[2] = spec.m_Matrix.Transform(TVec2(r, b));
  out[3] = spec.m_Matrix.Transform(TVec2(l, b));
}

void TRenderer::DrawTexture(const TTexture& texture, const lw::TRectF& source, const TVec2& anchor,
                            const TDrawSpec& spec, const TColor& tint, lw::EBlend eBlend) {
  if (!m_pDevice || spec.m_fAlpha * tint.a <= 0.f) return;
  if (s_pListScope) {
    // A picture made by the program (a text) is made again as it changes: only those shared from files are kept.
    if (texture.IsOnDevice(m_pDevice)) return;
    std::shared_ptr<TTexture> pShared = TTexture::FindShared(texture.GetName());
    // Pointers are compared because a texture that is not the shared one may bear the same name.
    if (pShared.get() == &texture) s_pListScope->m_vDrawn.push_back(Drawn{std::move(pShared), source});
    return;
  }
  lw::TQuad quad;
  quad.m_hTexture = texture.GetHandle(m_pDevice, source);
  if (quad.m_hTexture == 0) return;
  quad.m_Source = source;
  QuadCorners(source, anchor, spec, quad.m_vCorners);
  quad.m_Color = TColor(tint.r, tint.g, tint.b, tint.a * spec.m_fAlpha);
  quad.m_eBlend = eBlend;
  if (!m_pDevice->DrawsRuns()) {
    m_pDevice->DrawQuad(quad);
    return;
  }
  // The last quad speaks for the whole run, which never mixes textures or blends. Draws are not
  // reordered: textures A, A, B, A make three runs, keeping what overlaps in its order.
  if (!m_vRun.empty() && (m_vRun.back().m_hTexture != quad.m_hTexture || m_vRun.back().m_eBlend != eBlend)) Flush();
  m_vRun.push_back(quad);
}

void TRenderer::SetClip(const TRect* pClip) {
  if (s_pListScope) return;
  Flush();
  if (m_pDevice) m_pDevice->SetClip(pClip);
}
