#include "sdk/script/LuaQuote.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace lw {

namespace {

// Bytes that go into the literal as they are.
bool IsPlain(unsigned char b) { return b >= 32 && b != 127 && b != '\\' && b != '"'; }

// The escape a byte that is not plain is written as, in acOut; its length.
size_t EscapeOf(unsigned char b, char acOut[4]) {
  acOut[0] = '\\';
  switch (b) {
    case '\\': acOut[1] = '\\'; return 2;
    case '"': acOut[1] = '"'; return 2;
    case '\n': acOut[1] = 'n'; return 2;
    case '\r': acOut[1] = 'r'; return 2;
    default:
      acOut[1] = static_cast<char>('0' + b / 100);
      acOut[2] = static_cast<char>('0' + (b / 10) % 10);
      acOut[3] = static_cast<char>('0' + b % 10);
      return 4;
  }
}

} // namespace

bool IsLuaName(const char* s, size_t uLen) {
  static const char* const kKeywords[] = {"and",   "break", "do",     "else",   "elseif", "end",   "false",
                                          "for",   "function", "if",  "in",     "local",  "nil",   "not",
                                          "or",    "repeat", "return", "then",  "true",   "until", "while"};
  if (uLen == 0 || (s[0] >= '0' && s[0] <= '9')) return false;
  for (size_t i = 0; i < uLen; ++i) {
    const char c = s[i];
    const bool bNameByte = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!bNameByte) return false;
  }
  return std::none_of(std::begin(kKeywords), std::end(kKeywords),
                      [s, uLen](const char* k) { return std::strlen(k) == uLen && std::memcmp(k, s, uLen) == 0; });
}

void AppendLuaQuoted(str& out, const str& s) {
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  const char* p = s.data();
  const char* const pEnd = p + s.size();
  while (p < pEnd) {
    // A run of plain bytes goes in at once: most texts are one run.
    const char* pRun = p;
    while (p < pEnd && IsPlain(static_cast<unsigned char>(*p))) ++p;
    if (p > pRun) out.append(pRun, static_cast<size_t>(p - pRun));
    if (p == pEnd) break;
    char acEscape[4];
    out.append(acEscape, EscapeOf(static_cast<unsigned char>(*p++), acEscape));
  }
  out += '"';
}

size_t LuaQuotedLength(const char* p, size_t uLen) {
  size_t uQuoted = uLen + 2;
  char acEscape[4];
  for (const char* const pEnd = p + uLen; p < pEnd; ++p) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (!IsPlain(b)) uQuoted += EscapeOf(b, acEscape) - 1;
  }
  return uQuoted;
}

size_t LongestLuaQuoted(const char* p, size_t uLen, size_t& uLine, size_t* pWritten) {
  size_t uLongest = 0;
  size_t uAt = 1;
  size_t uWritten = 0;
  uLine = 0;
  const char* const pEnd = p + uLen;
  while (p < pEnd) {
    const char c = *p++;
    if (c == '\n') ++uAt;
    if (c != '"') continue;
    const char* const pOpening = p - 1;
    // A literal: no raw line break inside, a backslash and the byte after it (or up to three digits) one byte.
    size_t uText = 0;
    while (p < pEnd && *p != '"') {
      if (*p == '\\' && p + 1 < pEnd) {
        ++p;
        const char* const pDigits = p;
        while (p < pEnd && p - pDigits < 3 && *p >= '0' && *p <= '9') ++p;
        if (p == pDigits) ++p;
      } else {
        ++p;
      }
      ++uText;
    }
    if (p < pEnd) ++p;  // the closing quote
    uWritten += static_cast<size_t>(p - pOpening);
    if (uText > uLongest) {
      uLongest = uText;
      uLine = uAt;
    }
  }
  if (pWritten) *pWritten = uWritten;
  return uLongest;
}

str LuaQuote(const str& s) {
  str out;
  AppendLuaQuoted(out, s);
  return out;
}

} // namespace lw
