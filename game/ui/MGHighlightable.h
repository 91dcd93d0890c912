#ifndef GAME_UI_MGHIGHLIGHTABLE_H
#define GAME_UI_MGHIGHLIGHTABLE_H

#include "engine/core/HX2DErrorCodes.h"

// A window that can blink to draw the player's eye (a tab of the tome's contents page): the tome asks the windows
// of its page for this, and a plain button of a layout simply does not blink.
class MGIHighlightable {
 public:
  virtual ~MGIHighlightable() = default;
  // Starts the highlight, once or until the pointer comes over the window.
  virtual ErrorCodeID StartHighlight(bool bLoop) = 0;
};

#endif // GAME_UI_MGHIGHLIGHTABLE_H
