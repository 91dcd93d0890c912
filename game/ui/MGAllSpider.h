#ifndef GAME_UI_MGALLSPIDER_H
#define GAME_UI_MGALLSPIDER_H

#include <vector>

#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindow.h"

// Gathers the buttons among the children of a window, except the page turners ("previous_page", "next_page").
class MGAllSpider : public TWindowSpider {
 public:
  bool Process(TWindow* pWindow) override {
    if (pWindow && pWindow->IsKindOf(TButton::ClassId()) && pWindow->GetName() != "previous_page" &&
        pWindow->GetName() != "next_page")
      m_vWindows.push_back(pWindow);
    return true;
  }

  std::vector<TWindow*> m_vWindows;
};

#endif // GAME_UI_MGALLSPIDER_H
