#ifndef SDK_UI_TWINDOWFADER_H
#define SDK_UI_TWINDOWFADER_H

#include "sdk/ui/TWindow.h"

// Gives one alpha to every text and picture below a window, at any depth: walk a window's children with it
// (ForEachChild(&fader, false)); each visited text or picture takes the alpha and the walk goes on into every
// child's own children. It never stops a walk.
class TWindowFader : public TWindowSpider {
public:
  explicit TWindowFader(float fAlpha) : m_fAlpha(fAlpha) {}
  bool Process(TWindow* pWindow) override;
  float GetAlpha() const { return m_fAlpha; }

private:
  float m_fAlpha;
};

#endif // SDK_UI_TWINDOWFADER_H
