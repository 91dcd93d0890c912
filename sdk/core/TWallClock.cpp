#include "sdk/core/TWallClock.h"

#include <cstdlib>

#include "sdk/core/TPlatform.h"

namespace lw {

namespace {

std::time_t s_tFixed = 0;
long long s_iShift = 0;

// The run's shift from the configuration; a value that is not a whole number shifts nothing.
long long ConfiguredShift() {
  const str sShift = TPlatform::GetConfig("calendar_shift", "");
  if (sShift.empty()) return 0;
  char* pEnd = nullptr;
  const long long iShift = std::strtoll(sShift.c_str(), &pEnd, 10);
  return pEnd && *pEnd == '\0' ? iShift : 0;
}

} // namespace

std::time_t WallClock() {
  const std::time_t tBase = s_tFixed != 0 ? s_tFixed : std::time(nullptr);
  return tBase + static_cast<std::time_t>(s_iShift + ConfiguredShift());
}

void SetWallClock(std::time_t tFixed) { s_tFixed = tFixed; }

void ShiftWallClock(long long iSeconds) { s_iShift += iSeconds; }

void ResetWallClock() {
  s_tFixed = 0;
  s_iShift = 0;
}

} // namespace lw
