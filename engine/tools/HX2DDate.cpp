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
