#include "sdk/core/TWallClock.h"

#include <algorithm>
#include <cstdlib>

#include "sdk/core/TPlatform.h"

namespace lw {

namespace {

std::time_t s_tFixed = 0;
long long s_iShift = 0;

// The run's shift from the configuration; a value that is not a whole number, or one beyond the largest shift,
// shifts nothing.
long long ConfiguredShift() {
  const str sShift = TPlatform::GetConfig("calendar_shift", "");
  long long iShift = 0;
  return ParseCalendarShift(sShift, iShift) ? iShift : 0;
}

} // namespace

bool ParseCalendarShift(const str& sShift, long long& iShift) {
  if (sShift.empty()) return false;
  char* pEnd = nullptr;
  // Saturated at the ends of the range when too large: refused below with any other value beyond the limit.
  const long long iRead = std::strtoll(sShift.c_str(), &pEnd, 10);
  if (pEnd == sShift.c_str() || *pEnd != '\0' || iRead < -kMaxCalendarShift || iRead > kMaxCalendarShift) return false;
  iShift = iRead;
  return true;
}

std::time_t WallClock() {
  const std::time_t tBase = s_tFixed != 0 ? s_tFixed : std::time(nullptr);
  return tBase + static_cast<std::time_t>(s_iShift + ConfiguredShift());
}

void SetWallClock(std::time_t tFixed) { s_tFixed = tFixed; }

void ShiftWallClock(long long iSeconds) {
  // Each term within the limit first, so that the sum cannot overflow.
  iSeconds = std::clamp(iSeconds, -kMaxCalendarShift, kMaxCalendarShift);
  s_iShift = std::clamp(s_iShift + iSeconds, -kMaxCalendarShift, kMaxCalendarShift);
}

void ResetWallClock() {
  s_tFixed = 0;
  s_iShift = 0;
}

} // namespace lw
