/*
 * Turns labels into displayed text through the platform's string table, and builds joined texts
 * from format keys of that same table. Failures come back as readable text rather than as an
 * error, so callers that need to know must ask Has first.
 */
#include "game/core/MGLabels.h"

#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"

str MGLabels::Get(const str& sLabel, const str& sActionName, const str& sArg, const str& sArg2) {
  if (sLabel.empty()) {
    if (sActionName.empty()) return "";
    return lw::Format("Missing label information for the action \"%s\"\n", sActionName.c_str());
  }
  TPlatform* pPlatform = TPlatform::GetInstance();
  // Without a platform the text takes the missing marker, so the next line reports it like an
  // absent key.
  str sText = pPlatform ? pPlatform->GetStringTable()->GetString(sLabel, sArg, sArg2, "", "", "") : TStringTable::kMissing;
  if (sText == TStringTable::kMissing) return lw::Format("Missing string for label :\"%s\"\n", sLabel.c_str());
  return sText;
}

bool MGLabels::Has(const str& sLabel) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return !sLabel.empty() && pPlatform && pPlatform->GetStringTable()->HasString(sLabel);
}

namespace {

// The text of a format key with its arguments; a table without the key (a level's own) keeps the game's first
// typography, sWithout, rather than losing the texts it joins.
str FormatOf(const str& sKey, const str& sWithout, const str& sArg, const str& sArg2 = "") {
  // Has is asked first because Get would answer an absent key with its "Missing string" message,
  // never with sWithout.
  return MGLabels::Has(sKey) ? MGLabels::Get(sKey, "", sArg, sArg2) : sWithout;
}

} // namespace

str MGLabels::JoinValue(const str& sText, const str& sValue) {
  return FormatOf("label_value", sText + " : " + sValue, sText, sValue);
}

str MGLabels::JoinQuest(const str& sText, const str& sQuest) {
  return FormatOf("message_quest", sText + " : " + sQuest, sText, sQuest);
}

str MGLabels::Percent(const str& sNumber) { return FormatOf("percent_value", sNumber + " %", sNumber); }

str MGLabels::Percent(int iPercent) { return Percent(lw::Format("%d", iPercent)); }

str MGLabels::GetInSentence(const str& sLabel) {
  const str sInSentence = sLabel + "_in_sentence";
  // With neither key in the table, the result is the missing message for sLabel itself, without
  // the suffix.
  return Get(Has(sInSentence) ? sInSentence : sLabel, "");
}
