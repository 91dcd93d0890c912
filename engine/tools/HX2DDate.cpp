#include "engine/tools/HX2DDate.h"

#include <cstring>

str HX2DFormatDate(std::time_t t, const char* format) {
  std::tm tmLocal{};
  localtime_r(&t, &tmLocal);
  // %x and %X are spelled out as the C locale writes them, so the text is the same on every machine.
  str fmt;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 'x') {
      fmt += "%m/%d/%y";
      ++p;
    } else if (p[0] == '%' && p[1] == 'X') {
      fmt += "%H:%M:%S";
      ++p;
    } else if (p[0] == '%' && p[1] != '\0') {
      fmt += p[0];
      fmt += p[1];
      ++p;
    } else {
      fmt += *p;
    }
  }
  char buf[256];
  size_t n = std::strftime(buf, sizeof(buf), fmt.c_str(), &tmLocal);
  return str(buf, n);
}

namespace {

// Two decimal digits at pos, or -1.
int TwoDigits(const str& s, size_t pos) {
  char c0 = s[pos], c1 = s[pos + 1];
  if (c0 < '0' || c0 > '9' || c1 < '0' || c1 > '9') return -1;
  return (c0 - '0') * 10 + (c1 - '0');
}

void SetAllFields(std::tm& tmOut, int value) {
  tmOut.tm_sec = tmOut.tm_min = tmOut.tm_hour = value;
  tmOut.tm_mday = tmOut.tm_mon = tmOut.tm_year = value;
  tmOut.tm_wday = tmOut.tm_yday = tmOut.tm_isdst = value;
}

} // namespace

bool HX2DParseStoredDate(const str& sFormattedDate, std::tm& tmOut) {
  SetAllFields(tmOut, -1);
  // MM/DD/YY|HH:MM:SS
  const str& s = sFormattedDate;
  if (s.length() != 17 || s[2] != '/' || s[5] != '/' || s[8] != '|' || s[11] != ':' || s[14] != ':') return false;
  int iMonth = TwoDigits(s, 0), iDay = TwoDigits(s, 3), iYear = TwoDigits(s, 6);
  int iHour = TwoDigits(s, 9), iMinute = TwoDigits(s, 12), iSecond = TwoDigits(s, 15);
  // A second of 60 is a leap second, which strftime can write.
  if (iMonth < 1 || iMonth > 12 || iDay < 1 || iDay > 31 || iYear < 0 || iHour < 0 || iHour > 23 || iMinute < 0 ||
      iMinute > 59 || iSecond < 0 || iSecond > 60)
    return false;
  tmOut.tm_mon = iMonth - 1;
  tmOut.tm_mday = iDay;
  tmOut.tm_year = iYear + 100;
  tmOut.tm_hour = iHour;
  tmOut.tm_min = iMinute;
  tmOut.tm_sec = iSecond;
  return true;
}
