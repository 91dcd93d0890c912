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
};

#endif // GAME_CORE_MGLABELS_H
