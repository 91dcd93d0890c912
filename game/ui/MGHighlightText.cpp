/*
 * Makes a text swap between its normal and highlight colours while a countdown runs.
 * PostChildrenInit reads both colours once, and each tick then advances the overall countdown and
 * a shorter blink countdown nested in it. Stop brings the normal colour back.
 */
#include "game/ui/MGHighlightText.h"

#include <memory>

#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

bool SameColor(const TColor& a, const TColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A component of the style's colour, kept as the byte it is drawn with.
float ColorByte(const TLuaTable& color, int iIndex, double dDefault) {
  double d = color.GetNumber(iIndex, dDefault);
  if (!(d >= 0.0)) d = 0.0;  // no number counts as none
  if (d > 1.0) d = 1.0;
  // Rounds to the nearest of 256 steps: 0.5 gives 127.5 + 0.5 = 128, kept as 128/255.
  return static_cast<float>(static_cast<int>(d * 255.0 + 0.5)) / 255.f;
}

} // namespace

void MGHighlightText::PostChildrenInit(TWindowStyle& style) {
  TText::PostChildrenInit(style);
  std::unique_ptr<TLuaTable> pFont(style.GetTable("font_highlight"));
  std::unique_ptr<TLuaTable> pColor(pFont ? pFont->GetTable(3) : nullptr);
  if (pColor)
    m_HighlightColor = TColor(ColorByte(*pColor, 1, 0), ColorByte(*pColor, 2, 0), ColorByte(*pColor, 3, 0),
                              ColorByte(*pColor, 4, 1));
  m_NormalColor = GetColor();
  m_sLastText = GetText();
  StartWindowAnimation(33, true, true, false);
  m_Clock.Start();
}

bool MGHighlightText::OnTaskAnimate() {
  Tick(m_Clock.Next());
  return true;
}

void MGHighlightText::StartHighlight(float fSeconds) { m_Highlight.Start(fSeconds); }

void MGHighlightText::Stop() {
  m_Highlight.Stop();
  m_Blink.Stop();
  SetColor(m_NormalColor);
}

void MGHighlightText::Tick(float fDtMs) {
  // This check comes first, so a new text is remembered even when no highlight runs and cannot
  // cancel a later one.
  if (GetText() != m_sLastText) {
    m_sLastText = GetText();
    if (m_Highlight.IsRunning()) Stop();
    return;
  }
  if (!m_Highlight.IsRunning()) return;
  m_Highlight.Advance(fDtMs);
  // A new blink starts on the tick after each swap.
  if (!m_Blink.IsRunning()) m_Blink.Start(kBlinkSeconds);
  else m_Blink.Advance(fDtMs);
  if (m_Blink.IsRunning() && m_Blink.HasEnded()) {
    SetColor(SameColor(GetColor(), m_NormalColor) ? m_HighlightColor : m_NormalColor);
    m_Blink.Stop();
  }
  // The end may fall while the highlight colour is on, so Stop sets the normal colour again.
  if (m_Highlight.HasEnded()) Stop();
}
