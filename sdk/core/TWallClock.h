#ifndef SDK_CORE_TWALLCLOCK_H
#define SDK_CORE_TWALLCLOCK_H

#include <ctime>

#include "sdk/core/Types.h"

// The calendar the game reads its dates from: the system's clock, unless a test fixed it, moved by a shift that a
// scripted run or a play check sets (to see a save come back after hours away without waiting for them). The
// configuration key "calendar_shift" (seconds) shifts it for a whole run.
namespace lw {

// The largest calendar shift either way, a hundred years: far past any time away a player can have, and far from
// the sums that would overflow the clock's seconds.
constexpr long long kMaxCalendarShift = 3155760000LL;

// Reads a calendar shift, a whole number of seconds within kMaxCalendarShift either way, into iShift; false (and
// iShift untouched) for anything else.
bool ParseCalendarShift(const str& sShift, long long& iShift);

// Seconds since the epoch, as std::time gives them, fixed and shifted as set.
std::time_t WallClock();
// A fixed time the clock answers from now on (it no longer moves by itself); 0 gives the system's clock back.
void SetWallClock(std::time_t tFixed);
// Moves the clock by that many seconds more (negative: back); the shifts add up, to kMaxCalendarShift either way.
void ShiftWallClock(long long iSeconds);
// The system's clock again, with no shift.
void ResetWallClock();

} // namespace lw

#endif // SDK_CORE_TWALLCLOCK_H
