#ifndef GAME_UI_MGSHOPDIALOG_H
#define GAME_UI_MGSHOPDIALOG_H

#include "game/ui/MGDialog.h"

// The description of a shop object (layout type "ShopDialog", "scripts/shopdialog.lua"): the child "text" shows,
// in italics, the description of the object the style's "object_name" names (its label key + "_desc"). The window
// is always named "ShopDialog", whatever its layout calls it (the layout names a window after making it, so the
// name is given in Init).
class MGShopDialog : public MGDialog {
  MG_WINDOW_CLASS(MGShopDialog, MGDialog)

 public:
  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;

  // The text shown for the object sObjectName.
  static str FormatDescription(const str& sObjectName);
};

#endif // GAME_UI_MGSHOPDIALOG_H
