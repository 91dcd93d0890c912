/*
 * Shows a text for a set time by means of a countdown: Display starts it, the animation ticks
 * advance it, and its end hides the window and its text child together.
 */
#include "game/ui/MGPseudoTooltip.h"

#include "game/core/MGLabels.h"
#include "sdk/ui/TText.h"

MGPseudoTooltip* MGPseudoTooltip::s_pInstance = nullptr;

MGPseudoTooltip::MGPseudoTooltip() { s_pInstance = this; }

MGPseudoTooltip::~MGPseudoTooltip() {
  // A newer tooltip may have taken the pointer already; only its current holder clears it.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void MGPseudoTooltip::PostChildrenInit(TWindowStyle& style) {
  TImage::PostChildrenInit(style);
  m_pText = MG_REQUIRE_CHILD(TText, this, "pseudotooltip_text");
  StartWindowAnimation(33, true, true, false);
  m_Clock.Start();
  Show(false);
}

bool MGPseudoTooltip::OnTaskAnimate() {
  Tick(m_Clock.Next());
  return true;
}

void MGPseudoTooltip::Tick(float fDtMs) {
  // Without a running countdown there is nothing to end, so an idle tooltip is left alone.
  if (!m_Display.IsRunning()) return;
  m_Display.Advance(fDtMs);
  if (m_Display.HasEnded()) Show(false);
}

void MGPseudoTooltip::Show(bool bShown) {
  if (m_pText) m_pText->SetEnabled(bShown);
  SetEnabled(bShown);
}

void MGPseudoTooltip::Display(const str& sText, int iX, int iY, float fSeconds, bool bTranslate) {
  if (m_pText) m_pText->SetText(bTranslate && !sText.empty() ? MGLabels::Get(sText, "") : sText);
  SetWindowPos(iX, iY);
  Show(true);
  m_Display.Start(fSeconds);
}

void MGPseudoTooltip::Hide() {
  Show(false);
  m_Display.Stop();
}

void MGPseudoTooltip::HideIfShowing(const str& sText) {
  if (IsEnabled() && m_pText && m_pText->GetText() == sText) Hide();
}
