#ifndef GAME_UI_MGCHOOSELANGUAGE_H
#define GAME_UI_MGCHOOSELANGUAGE_H

#include "game/ui/MGWindow.h"

// The choice of the language (layout type "ChooseLanguage"). Its buttons call the settings' language globals from
// the layout; the window itself adds nothing to a plain window.
class MGChooseLanguage : public TWindow {
  MG_WINDOW_CLASS(MGChooseLanguage, TWindow)
};

#endif // GAME_UI_MGCHOOSELANGUAGE_H
