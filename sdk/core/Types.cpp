#include "sdk/core/Types.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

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
  // What a stream in the classic locale reads (blanks skipped, a sign, digits, a point, an exponent), read without
  // the stream, which takes blocks from the heap and locks the locale for every number (a frame file gives
  // hundreds). from_chars converts those characters to the same bits; where it reads other characters than the
  // stream, the stream's answer is kept: it takes no blank and no '+', but reads "inf", "nan" and a sign after a
  // sign, where the stream reads nothing; it leaves an unfinished exponent ("2e", "2e+") aside, where the stream
  // fails on it.
  const char* p = s.data();
  const char* const pEnd = p + s.size();
  while (p < pEnd && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  const bool bNegative = p < pEnd && *p == '-';
  if (p < pEnd && (*p == '+' || *p == '-')) ++p;
  if (p == pEnd || !((*p >= '0' && *p <= '9') || *p == '.')) return 0.f;
  float f = 0.f;
  const std::from_chars_result read = std::from_chars(p, pEnd, f);
  if (read.ec == std::errc::result_out_of_range) {
    // from_chars does not say at which end: the stream fails on a number too large for a float and reads one too
    // small as the zero of its sign, as the C conversion it uses answers them.
    static const locale_t s_CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (s_CLocale == static_cast<locale_t>(0)) return 0.f;
    const float fRead = strtof_l(str(p, read.ptr).c_str(), nullptr, s_CLocale);
    return std::isinf(fRead) ? 0.f : bNegative ? -fRead : fRead;
  }
  if (read.ec != std::errc()) return 0.f;
  const bool bExponentRead = std::find_if(p, read.ptr, [](char c) { return c == 'e' || c == 'E'; }) != read.ptr;
  if (!bExponentRead && read.ptr < pEnd && (*read.ptr == 'e' || *read.ptr == 'E')) return 0.f;
  return bNegative ? -f : f;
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
