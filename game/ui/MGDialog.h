#ifndef GAME_UI_MGDIALOG_H
#define GAME_UI_MGDIALOG_H

#include "game/ui/MGWindow.h"

// The base of the game's dialogs (layout type "Dialog"): plain message boxes, and the class every question and
// message window of the game derives from.
class MGDialog : public TWindow {
  MG_WINDOW_CLASS(MGDialog, TWindow)
};

#endif // GAME_UI_MGDIALOG_H
