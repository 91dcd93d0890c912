#ifndef SDK_CORE_TEVENT_H
#define SDK_CORE_TEVENT_H

#include <cstdint>

#include "sdk/core/Types.h"

// One platform event. The game's loop relies on the numeric type values of the close request (3),
// the quit (4) and the display change (19); the others are ours.
struct TEvent {
  enum EType {
    kNone = 0,
    kMouseMove = 1,
    kMouseDown = 2,
    kCloseRequest = 3,
    kQuit = 4,
    kMouseUp = 5,
    kKeyDown = 6,
    kKeyUp = 7,
    kChar = 8,
    kExtendedMouse = 9,
    kFocusGained = 10,
    kFocusLost = 11,
    kDisplayChange = 19,
  };

  // Key codes, compared as signed chars by the game; letters arrive upper-case.
  enum EKey {
    kBackspace = 8,
    kTab = 9,
    kEnter = 13,
    kEscape = 27,
    kSpace = 32,
    kLeft = 0x25,
    kUp = 0x26,
    kRight = 0x27,
    kDown = 0x28,
    kDelete = 0x2E,
  };

  // Codes of kExtendedMouse events.
  enum EExtendedMouse {
    kRightDown = 0,
    kRightUp = 1,
    kWheelUp = 2,
    kWheelDown = 3,
  };

  enum EModifier { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

  int type = kNone;
  TPoint point;        // pointer position in logical screen coordinates
  int key = 0;         // kKeyDown / kKeyUp
  int modifiers = 0;   // EModifier bits
  uint32_t character = 0;  // kChar: a Unicode code point
  int extendedCode = 0;    // kExtendedMouse

  TEvent() = default;
  explicit TEvent(int t) : type(t) {}
};

#endif // SDK_CORE_TEVENT_H
