/*
 * Fills the dialog's text child with the italic description of the object named in the style, once
 * the children exist.
 */
#include "game/ui/MGShopDialog.h"

#include "game/core/MGLabels.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

void MGShopDialog::Init(TWindowStyle& style) {
  MGDialog::Init(style);
  SetName("ShopDialog");
}

str MGShopDialog::FormatDescription(const str& sObjectName) {
  // For an object named "well" the label key is "well_desc".
  return "<i>" + MGLabels::Get(sObjectName + "_desc", "") + "</i>";
}

void MGShopDialog::PostChildrenInit(TWindowStyle& style) {
  MGDialog::PostChildrenInit(style);
  if (TText* pText = MG_REQUIRE_CHILD(TText, this, "text")) {
    pText->SetText(FormatDescription(style.GetString("object_name", "")));
  }
}
