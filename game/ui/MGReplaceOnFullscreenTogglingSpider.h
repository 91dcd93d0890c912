#ifndef GAME_UI_MGREPLACEONFULLSCREENTOGGLINGSPIDER_H
#define GAME_UI_MGREPLACEONFULLSCREENTOGGLINGSPIDER_H

#include "sdk/ui/TWindow.h"

// Over the children of a window whose width has just changed: each child keeps its place relative to the centre,
// moving by half the difference between the parent's new width and iPreviousWidth (168 pixels between the 1024
// and 1360 wide screens).
class MGReplaceOnFullscreenTogglingSpider : public TWindowSpider {
 public:
  explicit MGReplaceOnFullscreenTogglingSpider(int iPreviousWidth) : m_iPreviousWidth(iPreviousWidth) {}
  bool Process(TWindow* pWindow) override;

 private:
  int m_iPreviousWidth;
};

#endif // GAME_UI_MGREPLACEONFULLSCREENTOGGLINGSPIDER_H
