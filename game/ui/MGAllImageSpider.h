#ifndef GAME_UI_MGALLIMAGESPIDER_H
#define GAME_UI_MGALLIMAGESPIDER_H

#include <vector>

#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindow.h"

// Gathers the images among the children of a window, except the page turners ("previous_page", "next_page").
class MGAllImageSpider : public TWindowSpider {
 public:
  bool Process(TWindow* pWindow) override {
    if (pWindow && pWindow->IsKindOf(TImage::ClassId()) && pWindow->GetName() != "previous_page" &&
        pWindow->GetName() != "next_page")
      m_vWindows.push_back(pWindow);
    return true;
  }

  std::vector<TWindow*> m_vWindows;
};

#endif // GAME_UI_MGALLIMAGESPIDER_H
