#ifndef GAME_CORE_MGLABELS_H
#define GAME_CORE_MGLABELS_H

#include "sdk/core/Types.h"

// The texts the game shows by label: a key of the string table, in the player's language.
class MGLabels {
 public:
  // The text of sLabel. A missing key says so in the text itself ("Missing string for label :..."), and an empty
  // label of an action named sActionName says that its label is missing; "" for an empty label of nothing. sArg
  // and sArg2 take the places of the text's "%1" and "%2".
  static str Get(const str& sLabel, const str& sActionName, const str& sArg = "", const str& sArg2 = "");
  // Whether the string table of the player's language has the key sLabel.
  static bool Has(const str& sLabel);

  // A text and its value as the player's language joins them ("label_value": "Faerie gained: +35" in English,
  // "Féerie gagnée : +35" in French). Both are texts already, not keys. A table without the key joins them with
  // " : ".
  static str JoinValue(const str& sText, const str& sValue);
  // A message and the name of the quest it speaks of, the message first ("message_quest": "Done! — Picking
  // strawberries" in English, "Terminé ! — Cueille des fraises" in French): a message ends a sentence of its own,
  // after which a colon would stand loose. A table without the key joins them with " : ".
  static str JoinQuest(const str& sText, const str& sQuest);
  // A number of percent as the player's language writes it ("percent_value": "37%", "37 %"). sNumber is the
  // number already written. A table without the key writes "37 %".
  static str Percent(const str& sNumber);
  static str Percent(int iPercent);
  // The name of the label sLabel as it reads inside a sentence: the text of sLabel + "_in_sentence" when the
  // table has one ("the granary basket" for "The granary basket"), else the name as it is written, as for a
  // proper name ("Fernia").
  static str GetInSentence(const str& sLabel);
};

#endif // GAME_CORE_MGLABELS_H
