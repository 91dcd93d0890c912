#ifndef GAME_UI_MGHIGHLIGHTTEXT_H
#define GAME_UI_MGHIGHLIGHTTEXT_H

#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TText.h"

// A text that blinks between its colour and a highlight colour for a while, to draw the player's eye (layout type
// "HighlightedText"; the highlight colour is the third entry of its style's "font_highlight"). A change of its text
// ends the blinking at once.
class MGHighlightText : public TText {
  MG_WINDOW_CLASS(MGHighlightText, TText)

 public:
  static constexpr float kBlinkSeconds = 0.25f;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  void Tick(float fDtMs);

  // Blinks for fSeconds (a duration that is no finite positive number ends on the next tick).
  void StartHighlight(float fSeconds);
  bool IsHighlighting() const { return m_Highlight.IsRunning(); }
  const TColor& GetHighlightColor() const { return m_HighlightColor; }
  const TColor& GetNormalColor() const { return m_NormalColor; }

 private:
  void Stop();

  TColor m_HighlightColor{0.f, 0.f, 0.f, 1.f};
  TColor m_NormalColor;
  MGCountdown m_Highlight;
  MGCountdown m_Blink;
  MGTickClock m_Clock;
  str m_sLastText;
};

#endif // GAME_UI_MGHIGHLIGHTTEXT_H
