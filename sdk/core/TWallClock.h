#ifndef SDK_CORE_TWALLCLOCK_H
#define SDK_CORE_TWALLCLOCK_H

#include <ctime>

// The calendar the game reads its dates from: the system's clock, unless a test fixed it, moved by a shift that a
// scripted run or a play check sets (to see a save come back after hours away without waiting for them). The
// configuration key "calendar_shift" (seconds) shifts it for a whole run.
namespace lw {

// Seconds since the epoch, as std::time gives them, fixed and shifted as set.
std::time_t WallClock();
// A fixed time the clock answers from now on (it no longer moves by itself); 0 gives the system's clock back.
void SetWallClock(std::time_t tFixed);
// Moves the clock by that many seconds more (negative: back); the shifts add up.
void ShiftWallClock(long long iSeconds);
// The system's clock again, with no shift.
void ResetWallClock();

} // namespace lw

#endif // SDK_CORE_TWALLCLOCK_H
