#ifndef GAME_UI_MGENABLEHIGHLIGHTANIMSPIDER_H
#define GAME_UI_MGENABLEHIGHLIGHTANIMSPIDER_H

#include "sdk/ui/TWindow.h"

// Over the children of a highlight button: enabled, the highlight window shows and the button's own pictures hide
// (every frame of the highlight draws the whole button); disabled, the other way round. Texts on the button keep
// showing either way.
class MGEnableHighlightAnimSpider : public TWindowSpider {
 public:
  MGEnableHighlightAnimSpider(const TWindow* pHighlight, bool bEnable) : m_pHighlight(pHighlight), m_bEnable(bEnable) {}
  bool Process(TWindow* pWindow) override;

 private:
  const TWindow* m_pHighlight;
  bool m_bEnable;
};

#endif // GAME_UI_MGENABLEHIGHLIGHTANIMSPIDER_H
