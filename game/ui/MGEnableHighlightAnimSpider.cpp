#include "game/ui/MGEnableHighlightAnimSpider.h"

bool MGEnableHighlightAnimSpider::Process(TWindow* pWindow) {
  pWindow->SetEnabled(pWindow == m_pHighlight ? m_bEnable : !m_bEnable);
  return true;
}
