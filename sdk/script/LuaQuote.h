#ifndef SDK_SCRIPT_LUAQUOTE_H
#define SDK_SCRIPT_LUAQUOTE_H

#include "sdk/core/Types.h"

namespace lw {

// A Lua double-quoted string literal holding exactly the bytes of s. Every piece of text that goes into a
// chunk we build (error boxes, dialog commands, save files) must pass through here, so that no quote,
// backslash or line break in the data can end the literal early and change the code that runs.
// Backslash, double quote, CR and LF get their short escapes; every other control byte, NUL and DEL are
// written as three-digit decimal escapes (three digits so a following digit can never join the escape).
// Bytes 128-255 stay as they are, which keeps UTF-8 text readable in save files.
str LuaQuote(const str& s);

// Same, appended to out (saves a temporary when building a long chunk).
void AppendLuaQuoted(str& out, const str& s);

// The length of the literal AppendLuaQuoted writes for the uLen bytes at p, its quotes included: what a text takes
// in a chunk (a save file) once written, a control byte four times its own length.
size_t LuaQuotedLength(const char* p, size_t uLen);

// The longest text among the double-quoted literals of a chunk whose literals were all written by AppendLuaQuoted
// (a save file), as Lua reads it back (an escape is one byte), and in uLine the line (from 1) it stands on; 0 and
// line 0 when the chunk holds none. pWritten, when given, receives what the literals take in the chunk all
// together, quotes and escapes included.
size_t LongestLuaQuoted(const char* p, size_t uLen, size_t& uLine, size_t* pWritten = nullptr);

// Whether s can stand in a chunk as a name, as it is: ASCII letters, digits and '_', no leading digit, and no
// keyword of Lua ("end", "nil"...). Anything else is written as a quoted key, ["my-var"], and is no function name.
bool IsLuaName(const char* s, size_t uLen);
inline bool IsLuaName(const str& s) { return IsLuaName(s.data(), s.size()); }

} // namespace lw

#endif // SDK_SCRIPT_LUAQUOTE_H
