/*
 * Keeps a text with its font, size, flags, colour and opacity, and draws it through a text graphic
 * laid out for the window's size. The graphic is built from these fields when first needed, so the
 * setters work before it exists. Text and colour changes are passed on to a live graphic, while
 * font, size and flag changes drop it for the next use to rebuild. Opacity is handed over at each
 * draw instead.
 */
#include "sdk/ui/TText.h"

#include "sdk/gfx/TTextGraphic.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {
void Invalidate() {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}
} // namespace

TText* TText::Create(const str& text, int width, int height, int flags, const str& font, int size,
                     const TColor& color) {
  TText* pText = new TText();
  pText->SetWindowRect(TRect(0, 0, width, height));
  // The fields can be set directly because a new window has no graphic to update or drop.
  pText->m_sFont = font.empty() ? str(kDefaultFont) : font;
  pText->m_iSize = size > 0 ? size : kDefaultSize;
  pText->m_iFlags = flags;
  pText->m_Color = color;
  pText->SetText(text);
  return pText;
}

TText::TText() = default;
TText::~TText() = default;

void TText::Init(TWindowStyle& style) {
  TWindow::Init(style);
  str font = style.GetString("font", kDefaultFont);
  int size = style.GetInt("size", kDefaultSize);
  SetFont(font, size);
  m_iFlags = style.GetInt("flags", kLeft);
  m_Color = style.GetColor("color", TColor());
  m_fAlpha = lw::ClampAlpha(static_cast<float>(style.GetNumber("alpha", 1.0)));
  str text = style.GetString("text", "");
  TWindowManager* pManager = TWindowManager::GetInstance();
  // Translation goes through the manager, so without one the text is taken as written.
  bool bTranslate = pManager && style.GetBool("translate", true);
  SetText(bTranslate ? pManager->TranslateLayoutText(text) : text);
}

void TText::SetText(const str& text) {
  // Setting the same text again leaves the graphic alone and asks for no redraw.
  if (text == m_sText) return;
  m_sText = text;
  if (m_pGraphic) m_pGraphic->SetText(text);
  Invalidate();
}

void TText::SetAlpha(float fAlpha) {
  m_fAlpha = lw::ClampAlpha(fAlpha);
  Invalidate();
}

void TText::SetColor(const TColor& color) {
  m_Color = color;
  if (m_pGraphic) m_pGraphic->SetColor(color);
  Invalidate();
}

void TText::SetFont(const str& font, int size) {
  m_sFont = font.empty() ? str(kDefaultFont) : font;
  m_iSize = size > 0 ? size : kDefaultSize;
  ForgetGraphic();
  Invalidate();
}

void TText::SetTextFlags(int flags) {
  m_iFlags = flags;
  ForgetGraphic();
  Invalidate();
}

TTextGraphic* TText::GetTextGraphic() {
  // The graphic's box is the window: a resized window lays its text out again.
  if (m_pGraphic &&
      (m_pGraphic->GetBoxWidth() != GetWindowWidth() || m_pGraphic->GetBoxHeight() != GetWindowHeight())) {
    // The scroll offset lives in the graphic, so it is read before the old one goes and given to
    // its replacement.
    float fScroll = m_pGraphic->GetScroll();
    m_pGraphic.reset();
    m_pGraphic = TTextGraphic::Create(m_sText, m_sFont, m_iSize, m_Color, GetWindowWidth(), GetWindowHeight(),
                                      m_iFlags);
    m_pGraphic->SetScroll(fScroll);
  }
  if (!m_pGraphic) {
    m_pGraphic = TTextGraphic::Create(m_sText, m_sFont, m_iSize, m_Color, GetWindowWidth(), GetWindowHeight(),
                                      m_iFlags);
  }
  return m_pGraphic.get();
}

TRect TText::GetTextBounds() {
  // An empty text returns an empty rectangle without building a graphic.
  if (m_sText.empty()) return TRect();
  return GetTextGraphic()->GetTextBounds();
}

void TText::Draw() {
  if (m_sText.empty() || m_fAlpha <= 0.f) return;
  GetTextGraphic()->Draw(GetScreenRect(), m_fAlpha);
}
