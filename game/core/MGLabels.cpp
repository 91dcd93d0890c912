#include "game/core/MGLabels.h"

#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"

str MGLabels::Get(const str& sLabel, const str& sActionName, const str& sArg, const str& sArg2) {
  if (sLabel.empty()) {
    if (sActionName.empty()) return "";
    return lw::Format("Missing label information for the action \"%s\"\n", sActionName.c_str());
  }
  TPlatform* pPlatform = TPlatform::GetInstance();
  str sText = pPlatform ? pPlatform->GetStringTable()->GetString(sLabel, sArg, sArg2, "", "", "") : TStringTable::kMissing;
  if (sText == TStringTable::kMissing) return lw::Format("Missing string for label :\"%s\"\n", sLabel.c_str());
  return sText;
}

bool MGLabels::Has(const str& sLabel) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return !sLabel.empty() && pPlatform && pPlatform->GetStringTable()->HasString(sLabel);
}
