#ifndef SDK_STORAGE_MD5_H
#define SDK_STORAGE_MD5_H

#include <cstddef>

#include "sdk/core/Types.h"

namespace lw {

// MD5 (RFC 1321) of a buffer.
void Md5Digest(const void* pData, size_t uLength, unsigned char out[16]);
// MD5 digest of a game file (same path rules as TFile). False when it cannot be read; out is then untouched.
bool Md5File(const str& path, unsigned char out[16]);
// The digest as 32 lower-case hex digits.
str Md5Hex(const unsigned char d[16]);

} // namespace lw

#endif // SDK_STORAGE_MD5_H
