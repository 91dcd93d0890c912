#ifndef GAME_UI_MGINTERNALBUTTON_H
#define GAME_UI_MGINTERNALBUTTON_H

#include "game/ui/MGWindow.h"
#include "sdk/ui/TButton.h"

// A button whose pointer presses, releases and moves reach its parent too (layout type "InternalButton"): the
// buttons of a button slider, which must see the press to grab its slide.
class MGInternalButton : public TButton {
  MG_WINDOW_CLASS(MGInternalButton, TButton)

 public:
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
};

#endif // GAME_UI_MGINTERNALBUTTON_H
