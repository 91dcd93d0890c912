#ifndef GAME_CORE_MGSCRIPTNUMBERS_H
#define GAME_CORE_MGSCRIPTNUMBERS_H

#include "sdk/core/Types.h"

// The numbers the game's script defines as globals and the program reads where it uses them (a creature's speed,
// the dog's weights).
class MGScriptNumbers {
 public:
  // The global sName of the window manager's script, within what a float holds; 0 when it is missing or not a
  // finite number, which would reach positions and timers.
  static float Get(const str& sName);
};

#endif // GAME_CORE_MGSCRIPTNUMBERS_H
