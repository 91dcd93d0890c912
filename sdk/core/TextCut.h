#ifndef SDK_CORE_TEXTCUT_H
#define SDK_CORE_TEXTCUT_H

#include <cstddef>

#include "sdk/core/Types.h"

namespace lw {

// What a longer text is cut at, wherever the game writes texts it did not make itself (script errors, DebugOut,
// the error log's lines): a few KiB say what went wrong, and a script's 50 MB message must not become a 50 MB log.
constexpr size_t kMaxReportedText = 4096;

// Cuts text to at most iMax bytes, not in the middle of a UTF-8 character, ending it with "\u2026(cut)" when
// anything went. False when the text was short enough already.
bool CutText(str& text, size_t iMax = kMaxReportedText);
// The first iMax bytes of [p, p + iLen) as CutText would leave them, without copying the rest.
str CutCopy(const char* p, size_t iLen, size_t iMax = kMaxReportedText);

} // namespace lw

#endif // SDK_CORE_TEXTCUT_H
