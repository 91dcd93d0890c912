#include "sdk/storage/Md5.h"

#include <cstdint>
#include <cstring>

#include "sdk/storage/TFile.h"

namespace lw {

namespace {

// MD5 as RFC 1321 gives it. The program's own: a cryptography library would be loaded and set up at every start for
// the two data files it checks, before the first frame.
struct Md5Context {
  uint32_t m_aState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  uint64_t m_uBytes = 0;
  unsigned char m_aBlock[64] = {};
};

uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md5Transform(uint32_t aState[4], const unsigned char aBlock[64]) {
  // Per-round shifts, and the constants: the integer part of 2^32 × |sin(i + 1)|.
  static const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  static const uint32_t kSine[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  uint32_t aWords[16];
  for (int i = 0; i < 16; ++i) {
    aWords[i] = uint32_t(aBlock[4 * i]) | uint32_t(aBlock[4 * i + 1]) << 8 | uint32_t(aBlock[4 * i + 2]) << 16 |
                uint32_t(aBlock[4 * i + 3]) << 24;
  }
  uint32_t a = aState[0], b = aState[1], c = aState[2], d = aState[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f = 0;
    int g = 0;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t uNext = d;
    d = c;
    c = b;
    b += RotateLeft(a + f + kSine[i] + aWords[g], kShift[i]);
    a = uNext;
  }
  aState[0] += a;
  aState[1] += b;
  aState[2] += c;
  aState[3] += d;
}

void Md5Update(Md5Context& context, const unsigned char* pData, size_t uLength) {
  size_t uUsed = static_cast<size_t>(context.m_uBytes % 64);
  context.m_uBytes += uLength;
  while (uLength > 0) {
    const size_t uTake = uLength < 64 - uUsed ? uLength : 64 - uUsed;
    std::memcpy(context.m_aBlock + uUsed, pData, uTake);
    uUsed += uTake;
    pData += uTake;
    uLength -= uTake;
    if (uUsed == 64) {
      Md5Transform(context.m_aState, context.m_aBlock);
      uUsed = 0;
    }
  }
}

void Md5Final(Md5Context& context, unsigned char out[16]) {
  const uint64_t uBits = context.m_uBytes * 8;
  // A one bit, zeros up to 56 bytes of the last block, then the length in bits, low byte first.
  unsigned char aPadding[72] = {0x80};
  const size_t uUsed = static_cast<size_t>(context.m_uBytes % 64);
  const size_t uPad = (uUsed < 56 ? 56 : 120) - uUsed;
  for (int i = 0; i < 8; ++i) aPadding[uPad + i] = static_cast<unsigned char>(uBits >> (8 * i));
  Md5Update(context, aPadding, uPad + 8);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(context.m_aState[i / 4] >> (8 * (i % 4)));
}

} // namespace

void Md5Digest(const void* pData, size_t uLength, unsigned char out[16]) {
  Md5Context context;
  Md5Update(context, static_cast<const unsigned char*>(pData), uLength);
  Md5Final(context, out);
}

bool Md5File(const str& path, unsigned char out[16]) {
  // The digested files are small data files, so reading them whole keeps one read loop for every file user.
  str data;
  if (!TFile::ReadAll(path, data)) return false;
  Md5Digest(data.data(), data.size(), out);
  return true;
}

str Md5Hex(const unsigned char d[16]) {
  static const char kHex[] = "0123456789abcdef";
  str s(32, '0');
  for (int i = 0; i < 16; ++i) {
    s[2 * i] = kHex[d[i] >> 4];
    s[2 * i + 1] = kHex[d[i] & 15];
  }
  return s;
}

} // namespace lw
