#include "sdk/script/LuaQuote.h"

namespace lw {

namespace {

// Bytes that go into the literal as they are.
bool IsPlain(unsigned char b) { return b >= 32 && b != 127 && b != '\\' && b != '"'; }

} // namespace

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
    const unsigned char b = static_cast<unsigned char>(*p++);
    switch (b) {
      case '\\': out.append("\\\\", 2); break;
      case '"': out.append("\\\"", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\r': out.append("\\r", 2); break;
      default: {
        const char acEscape[4] = {'\\', static_cast<char>('0' + b / 100), static_cast<char>('0' + (b / 10) % 10),
                                  static_cast<char>('0' + b % 10)};
        out.append(acEscape, 4);
      }
    }
  }
  out += '"';
}

str LuaQuote(const str& s) {
  str out;
  AppendLuaQuoted(out, s);
  return out;
}

} // namespace lw
