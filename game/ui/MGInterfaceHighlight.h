#ifndef GAME_UI_MGINTERFACEHIGHLIGHT_H
#define GAME_UI_MGINTERFACEHIGHLIGHT_H

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

class TWindow;

// Drawing the player's eye to a widget of any open window. Every caller (the Lua globals, the HUD's hook, the
// quests' interface) goes through these, which search the whole window tree from the window manager's root.

// The first window named sName at any depth of any open layer; null when none is open.
TWindow* MGFindOpenWindowNamed(const str& sName);
// Makes the highlight button sName glow (bLoop: until the pointer changes its state). No window of that name is
// no failure (the button's window is not open); a window of another kind is ERROR_NULL_POINTER.
ErrorCodeID MGHighlightButtonNamed(const str& sName, bool bLoop);
// Makes the highlight text sName blink for fDuration seconds; no window of that name, or one of another kind, is
// ERROR_NULL_POINTER.
ErrorCodeID MGHighlightTextNamed(const str& sName, float fDuration);

#endif // GAME_UI_MGINTERFACEHIGHLIGHT_H
