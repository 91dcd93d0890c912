/*
 * Fills the error text after calling TWindow directly, so MGDialog's SetUpBody never runs here.
 */
#include "game/ui/MGErrorDialog.h"

#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

void MGErrorDialog::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, "error_desc")) pText->SetText(style.GetString("error_desc", ""));
}
