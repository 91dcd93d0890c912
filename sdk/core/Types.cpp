#include "sdk/core/Types.h"

#include <locale.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>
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

namespace {

// What a stream in the classic locale reads of s: strtod follows LC_NUMERIC, the stream does not.
float StreamedFloat(const str& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  float f = 0.f;
  in >> std::ws;
  if (!(in >> f)) return 0.f;
  return f;
}

} // namespace

float StrToFloat(const str& s) {
  // The stream's reading without the stream, which takes blocks from the heap and locks the locale for every
  // number (a frame file gives hundreds): the characters it takes (blanks skipped, a sign, digits with leading
  // zeros as one, a point, an exponent with its sign), converted in the C locale as it converts them, overflow
  // and an unreadable text giving 0 as it does. A number too long for the buffer is left to the stream.
  static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  char acText[64];
  size_t n = 0;
  bool bTooLong = false;
  const auto Take = [&](char c) {
    if (n + 1 < sizeof acText) acText[n++] = c;
    else bTooLong = true;
  };
  const char* p = s.data();
  const char* const pEnd = p + s.size();
  while (p < pEnd && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  if (p < pEnd && (*p == '+' || *p == '-')) Take(*p++);
  bool bMantissa = false, bPoint = false, bExponent = false;
  for (; p < pEnd && *p == '0'; ++p) {
    if (!bMantissa) Take('0');
    bMantissa = true;
  }
  while (p < pEnd) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      Take(c);
      bMantissa = true;
    } else if (c == '.' && !bPoint && !bExponent) {
      Take('.');
      bPoint = true;
    } else if ((c == 'e' || c == 'E') && !bExponent && bMantissa) {
      Take('e');
      bExponent = true;
      if (++p == pEnd) break;
      if (*p != '+' && *p != '-') continue;
      Take(*p);
    } else {
      break;
    }
    ++p;
  }
  if (bTooLong || s_CLocale == static_cast<locale_t>(0)) return StreamedFloat(s);
  acText[n] = '\0';
  char* pStop = nullptr;
  const float f = strtof_l(acText, &pStop, s_CLocale);
  if (pStop == acText || *pStop != '\0' || std::isinf(f)) return 0.f;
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
