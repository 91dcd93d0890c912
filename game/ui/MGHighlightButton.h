#ifndef GAME_UI_MGHIGHLIGHTBUTTON_H
#define GAME_UI_MGHIGHLIGHTBUTTON_H

#include "game/ui/MGAnimatedButton.h"

// An animated button that can glow to draw the player's eye (layout type "HighlightedButton"): the style key
// "highlight_anim" names the glow's animation (a frame file, ".xml"). A highlight plays once or loops until the
// pointer changes the button's state, which ends it at once.
class MGHighlightButton : public MGAnimatedButton {
  MG_WINDOW_CLASS(MGHighlightButton, MGAnimatedButton)

 public:
  MGHighlightButton();
  ~MGHighlightButton() override;

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  void StateUpdate(EMouseState eNew, EMouseState ePrevious) override;

  // Plays the glow over the button (bLoop: again each time it ends). A button without a glow has nothing to play:
  // ERROR_NULL_POINTER.
  ErrorCodeID StartHighlight(bool bLoop);

  MGAnimatedWindow* GetHighlight() const { return m_pHighlightAnim; }
  bool IsLooping() const { return m_bLoop; }

 private:
  MGAnimatedWindow* m_pHighlightAnim = nullptr;
  bool m_bLoop = false;
};

#endif // GAME_UI_MGHIGHLIGHTBUTTON_H
