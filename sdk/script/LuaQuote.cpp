#include "sdk/script/LuaQuote.h"

namespace lw {

void AppendLuaQuoted(str& out, const str& s) {
  out.reserve(out.size() + s.size() + 2);
  out += '"';
  for (char c : s) {
    unsigned char b = static_cast<unsigned char>(c);
    switch (b) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (b < 32 || b == 127) {
          out += '\\';
          out += static_cast<char>('0' + b / 100);
          out += static_cast<char>('0' + (b / 10) % 10);
          out += static_cast<char>('0' + b % 10);
        } else {
          out += c;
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
