/*
 * Keeps children centred as before: with the parent going from 1024 to 1360 wide, left 100 becomes
 * 268.
 */
#include "game/ui/MGReplaceOnFullscreenTogglingSpider.h"

bool MGReplaceOnFullscreenTogglingSpider::Process(TWindow* pWindow) {
  const TWindow* pParent = pWindow->GetParent();
  if (!pParent) return true;
  const TRect& rect = pWindow->GetWindowRect();
  const double dX = rect.left - m_iPreviousWidth * 0.5 + pParent->GetWindowWidth() * 0.5;
  pWindow->SetWindowPos(static_cast<int>(dX), rect.top);
  return true;
}
