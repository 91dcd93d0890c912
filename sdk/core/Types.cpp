#include "sdk/core/Types.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <locale>

namespace lw {

int StrToInt(const str& s) {
  // strtol is not affected by LC_NUMERIC, so it reads the same text in every locale.
  const char* p = s.c_str();
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end == p) return 0;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool EndsWith(const str& s, const char* sEnd) {
  const size_t uLength = std::char_traits<char>::length(sEnd);
  return s.size() >= uLength && s.compare(s.size() - uLength, uLength, sEnd) == 0;
}

float StrToFloat(const str& s) {
  // strtod follows LC_NUMERIC; a stream imbued with the classic locale does not.
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  float f = 0.f;
  in >> std::ws;
  if (!(in >> f)) return 0.f;
  return f;
}

int ClampToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (d <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

str Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  // Most texts fit a small buffer: formatted once. A longer one is formatted again at its length.
  char acShort[256];
  const int n = std::vsnprintf(acShort, sizeof(acShort), fmt, ap);
  va_end(ap);
  str out;
  if (n > 0 && static_cast<size_t>(n) < sizeof(acShort)) {
    out.assign(acShort, static_cast<size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<size_t>(n));
    std::vsnprintf(&out[0], static_cast<size_t>(n) + 1, fmt, ap2);
  }
  va_end(ap2);
  return out;
}

} // namespace lw
