#ifndef GAME_CORE_MGTUNINGFIELD_H
#define GAME_CORE_MGTUNINGFIELD_H

// One entry of the tuning's table (game/core/MGTuning.cpp). Included by what walks the table (the tuning itself,
// the scripts' bindings, their tests), not by what only reads a value.

#include <cstdint>

#include "engine/core/HX2DField.h"
#include "game/core/MGTuning.h"

// Where a tuning value comes from when a "GameInfos" record is applied.
enum class MGTuningSource : uint8_t {
  RECORD,  // the record's key: read from it, written into the save
  LEVEL,   // the Lua global of that name, which the level's scripts define; never saved
  SCRIPT,  // set by the scripts only: neither in the record nor in the save
};

// The field gives the key, the member, the default (what a missing key reads as) and, by the member's type, the read
// rule, the save format and the Lua conversion of the value: a float's setter takes the script's number as it is
// and refuses one that is not finite (MGTuning::SetFactor), a bool's takes Lua truth, a str's the text (a number
// gives its text). bRequired refuses the value at its missing mark (-1 for a record number, 0 for a level value,
// the empty text for a name); sSetter and sGetter are the Lua globals that set and read it (null: none).
struct MGTuningField {
  HX2DField<MGTuningData> field;
  MGTuningSource eSource;
  bool bRequired;
  const char* sSetter;
  const char* sGetter;
};

#endif // GAME_CORE_MGTUNINGFIELD_H
