#ifndef TESTS_SUPPORT_BROKENOGG_H
#define TESTS_SUPPORT_BROKENOGG_H

#include <cstdint>

#include "sdk/core/Types.h"
#include "sdk/sound/OggPages.h"

// Broken copies of a whole Ogg file, each broken in one way a file on a player's disk may be.
namespace broken_ogg {

// The page checksum Ogg files carry (polynomial 0x04c11db7, no reflection), over a page whose own checksum field
// reads zero.
inline uint32_t PageChecksum(const str& sPage) {
  uint32_t uCrc = 0;
  for (unsigned char c : sPage) {
    uCrc ^= static_cast<uint32_t>(c) << 24;
    for (int i = 0; i < 8; ++i) uCrc = (uCrc & 0x80000000u) ? (uCrc << 1) ^ 0x04c11db7u : uCrc << 1;
  }
  return uCrc;
}

// The file cut at a byte.
inline str CutAt(const str& sWhole, size_t uAt) { return sWhole.substr(0, uAt); }

// The file cut at the end of a page: whole pages, the last of which does not end the stream.
inline str CutAfterPage(const str& sWhole, size_t uPage) {
  return sWhole.substr(0, lw::ReadOggPages(sWhole).at(uPage).m_uEnd);
}

// The header pages alone (the first two), the last marked as the stream's end with a right checksum: a whole file
// without a moment of sound.
inline str HeadersOnly(const str& sWhole) {
  const lw::OggPage page = lw::ReadOggPages(sWhole).at(1);
  str sPage = sWhole.substr(page.m_uStart, page.m_uEnd - page.m_uStart);
  sPage[5] = static_cast<char>(sPage[5] | 0x04);
  for (int i = 22; i < 26; ++i) sPage[i] = 0;
  const uint32_t uCrc = PageChecksum(sPage);
  for (int i = 0; i < 4; ++i) sPage[22 + i] = static_cast<char>((uCrc >> (8 * i)) & 0xff);
  return sWhole.substr(0, page.m_uStart) + sPage;
}

// The file with the sound data of one page scrambled, its headers left whole: it loads, and its decoding fails
// when it reaches that page.
inline str ScrambledPage(const str& sWhole, size_t uPage) {
  const lw::OggPage page = lw::ReadOggPages(sWhole).at(uPage);
  str sBroken = sWhole;
  for (size_t i = page.m_uBodyStart; i < page.m_uEnd; ++i) sBroken[i] = static_cast<char>(sBroken[i] ^ 0x5a);
  return sBroken;
}

} // namespace broken_ogg

#endif // TESTS_SUPPORT_BROKENOGG_H
