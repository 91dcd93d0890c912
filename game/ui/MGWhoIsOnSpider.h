#ifndef GAME_UI_MGWHOISONSPIDER_H
#define GAME_UI_MGWHOISONSPIDER_H

#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindow.h"

// Finds the button the pointer is over among the children of a window: the walk stops at the first button in its
// hover state, kept in m_pButton (null when there is none).
class MGWhoIsOnSpider : public TWindowSpider {
 public:
  bool Process(TWindow* pWindow) override {
    if (!pWindow || !pWindow->IsKindOf(TButton::ClassId())) return true;
    auto* pButton = static_cast<TButton*>(pWindow);
    if (pButton->GetMouseState() != TButton::kMouseHover) return true;
    m_pButton = pButton;
    return false;
  }

  TButton* m_pButton = nullptr;
};

#endif // GAME_UI_MGWHOISONSPIDER_H
