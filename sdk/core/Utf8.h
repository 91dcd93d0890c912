#ifndef SDK_CORE_UTF8_H
#define SDK_CORE_UTF8_H

#include <cstdint>

#include "sdk/core/Types.h"

namespace lw {

// A Unicode code point written in UTF-8 (one to four bytes); empty past the last code point.
str Utf8(uint32_t uCodePoint);

} // namespace lw

#endif // SDK_CORE_UTF8_H
