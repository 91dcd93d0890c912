#ifndef GAME_UI_MGERRORDIALOG_H
#define GAME_UI_MGERRORDIALOG_H

#include "game/ui/MGDialog.h"

// The error box (layout type "ErrorDialog", "scripts/errorbox.lua"): a dialog whose child "error_desc" shows the
// style's "error_desc", the text of the error. It keeps the dialog's opening and ticking but places itself where
// its layout says, whatever covers it.
class MGErrorDialog : public MGDialog {
  MG_WINDOW_CLASS(MGErrorDialog, MGDialog)

 public:
  void PostChildrenInit(TWindowStyle& style) override;
};

#endif // GAME_UI_MGERRORDIALOG_H
