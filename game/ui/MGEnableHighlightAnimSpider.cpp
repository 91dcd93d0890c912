#include "game/ui/MGEnableHighlightAnimSpider.h"

#include "sdk/ui/TText.h"

bool MGEnableHighlightAnimSpider::Process(TWindow* pWindow) {
  // A text written on the button (a tab's name) is not part of its pictures: the glow draws under it.
  if (pWindow->IsKindOf(TText::ClassId())) return true;
  pWindow->SetEnabled(pWindow == m_pHighlight ? m_bEnable : !m_bEnable);
  return true;
}
