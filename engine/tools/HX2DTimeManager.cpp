#include "engine/tools/HX2DTimeManager.h"

#include "engine/core/HX2DError.h"
#include "sdk/core/TWallClock.h"

namespace {

const size_t kMaxDateLength = 24;

} // namespace

HX2DTimeManager::HX2DTimeManager() { m_sName = "Time Manager"; }

str HX2DTimeManager::GetDate(const str& sFormat) {
  str sDate = HX2DFormatDate(lw::WallClock(), sFormat.c_str());
  if (sDate.length() > kMaxDateLength) sDate.resize(kMaxDateLength);
  return sDate;
}

std::tm HX2DTimeManager::ParseDate(str sFormattedDate) {
  std::tm tmDate;
  const bool bWellFormed = HX2DParseStoredDate(sFormattedDate, tmDate);
  if (bWellFormed || HX2D_REPORT_IF(sFormattedDate.length() == 17, ERROR_WRONG_LUA_VALUE) != 0) return tmDate;
  // The separators in the order the fields are read: a missing one, or one at the very start, is reported as
  // such; any other fault (a letter, a value out of range) as a malformed date.
  size_t uFrom = 0;
  for (char cSeparator : {'/', '/', '|', ':', ':'}) {
    const size_t uFound = sFormattedDate.find(cSeparator, uFrom);
    const long iNextSeparator = uFound == str::npos ? -1 : static_cast<long>(uFound);
    if (HX2D_REPORT_IF(iNextSeparator > 0, ERROR_WRONG_LUA_VALUE) != 0) return tmDate;
    uFrom = uFound + 1;
  }
  HX2D_REPORT_IF(bWellFormed, ERROR_WRONG_LUA_VALUE);
  return tmDate;
}

double HX2DTimeManager::SecondsBetween(const str& sDate1, const str& sDate2) {
  std::tm tmDate1 = ParseDate(sDate1);
  std::tm tmDate2 = ParseDate(sDate2);
  if (tmDate1.tm_year < 0 || tmDate2.tm_year < 0) return 0.0;
  std::time_t tTime1 = std::mktime(&tmDate1);
  std::time_t tTime2 = std::mktime(&tmDate2);
  HX2D_CHECK_OR(tTime1 != static_cast< std::time_t >( -1 ) && tTime2 != static_cast< std::time_t >( -1 ),
                ERROR_WRONG_VALUE, 0.0);
  return std::difftime(tTime2, tTime1);
}
