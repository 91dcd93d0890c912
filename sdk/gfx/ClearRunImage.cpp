/*
 * Turns a picture into spans of clear and given pixels and reads such spans back without expanding
 * them. Decode makes the one full check of the bytes and notes, for each row, the span that holds
 * its first pixel. Walk starts from that index and trusts the counts it reads, so AlphaAt and
 * CopyRows need a picture that Decode has filled. Both hand Walk a pair of callbacks, one for
 * clear stretches and one for given ones.
 */
#include "sdk/gfx/ClearRunImage.h"

#include <algorithm>
#include <cstring>

#include "sdk/gfx/TImageData.h"

namespace lw {

namespace {

const char kMagic[8] = {'R', 'G', 'B', 'A', 'c', 'l', 'r', '1'};
// The 8 bytes of kMagic, then width and height at 4 bytes each.
const size_t kHeader = 16;
// Larger pictures are refused before their memory is asked for: no texture of ours comes near.
const uint32_t kMaxSide = 16384;
// A span's counts: the clear pixels, then the pixels given.
const size_t kCounts = 8;

uint32_t ReadU32(const char* p) {
  // Read as unsigned: a plain char of 0x80 or more could be negative and spread its sign over the
  // higher bytes.
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

void PutU32(str& out, uint32_t u) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

bool Fail(str* pError, const char* sWhy) {
  if (pError) *pError = sWhy;
  return false;
}

bool IsClear(const uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0; }

} // namespace

bool ClearRunImage::IsOne(const str& bytes) {
  return bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0;
}

bool ClearRunImage::Decode(str bytes, TImageData& out, str* pError) {
  if (!IsOne(bytes) || bytes.size() < kHeader) return Fail(pError, "not an RGBA picture with clear runs");
  const uint32_t uWidth = ReadU32(bytes.data() + 8), uHeight = ReadU32(bytes.data() + 12);
  if (uWidth == 0 || uHeight == 0 || uWidth > kMaxSide || uHeight > kMaxSide) return Fail(pError, "bad picture size");
  const size_t uPixels = static_cast<size_t>(uWidth) * uHeight;
  auto pRuns = std::make_shared<ClearRunImage>();
  pRuns->m_iWidth = static_cast<int>(uWidth);
  pRuns->m_vRows.reserve(uHeight);
  // One walk over the spans checks them all and notes where each row starts; no pixel is copied.
  size_t uAt = 0, uRead = kHeader, uNextRow = 0;
  bool bAnyClear = false, bOpaque = true;
  while (uAt < uPixels) {
    if (bytes.size() - uRead < kCounts) return Fail(pError, "the pixels end too soon");
    const size_t uSpan = uRead;
    const size_t uClear = ReadU32(bytes.data() + uRead), uGiven = ReadU32(bytes.data() + uRead + 4);
    uRead += kCounts;
    // The first test keeps the subtraction in the second from wrapping below zero. Together they
    // bound uGiven by the picture's pixels, at most 16384 x 16384, so uGiven * 4 below cannot
    // overflow.
    if (uClear > uPixels - uAt || uGiven > uPixels - uAt - uClear) return Fail(pError, "a run goes past the picture");
    if (uClear == 0 && uGiven == 0) return Fail(pError, "an empty run");
    if (bytes.size() - uRead < uGiven * 4) return Fail(pError, "the pixels end too soon");
    const size_t uEnd = uAt + uClear + uGiven;
    // A span may begin several rows or none. At width 4, a first span of 6 pixels covers the
    // starts of rows 0 and 1 (pixels 0 and 4); row 2 starts at pixel 8 and waits for a later span.
    for (; uNextRow < uHeight && uNextRow * uWidth < uEnd; ++uNextRow) pRuns->m_vRows.push_back({uSpan, uAt});
    bAnyClear = bAnyClear || uClear > 0;
    // Only a picture with no clear run can be opaque: its alpha is looked at until one comes.
    for (size_t i = 0; !bAnyClear && bOpaque && i < uGiven; ++i) {
      bOpaque = static_cast<uint8_t>(bytes[uRead + i * 4 + 3]) == 255;
    }
    uRead += uGiven * 4;
    uAt = uEnd;
  }
  if (uRead != bytes.size()) return Fail(pError, "bytes follow the last pixel");
  // Moved only after the last read of bytes; the row index holds offsets, not pointers, so it
  // stays valid.
  pRuns->m_sBytes = std::move(bytes);
  TImageData image;
  image.m_iWidth = static_cast<int>(uWidth);
  image.m_iHeight = static_cast<int>(uHeight);
  image.m_bOpaque = !bAnyClear && bOpaque;
  image.m_pRuns = std::move(pRuns);
  out = std::move(image);
  return true;
}

template <class FnClear, class FnGiven>
void ClearRunImage::Walk(size_t uFrom, size_t uTo, FnClear fnClear, FnGiven fnGiven) const {
  // uFrom must lie inside the picture, as it picks the row. The row's span may begin in an earlier
  // row, so the pixels before uFrom are clipped off below.
  const RowStart& start = m_vRows[uFrom / static_cast<size_t>(m_iWidth)];
  const char* pBytes = m_sBytes.data();
  size_t uSpan = start.m_uSpan, uAt = start.m_uFirstPixel;
  while (uAt < uTo) {
    const size_t uClear = ReadU32(pBytes + uSpan), uGiven = ReadU32(pBytes + uSpan + 4);
    const size_t uClearEnd = uAt + uClear, uGivenEnd = uClearEnd + uGiven;
    const size_t uClearFrom = std::max(uAt, uFrom), uClearTo = std::min(uClearEnd, uTo);
    if (uClearTo > uClearFrom) fnClear(uClearFrom, uClearTo - uClearFrom);
    const size_t uGivenFrom = std::max(uClearEnd, uFrom), uGivenTo = std::min(uGivenEnd, uTo);
    if (uGivenTo > uGivenFrom) {
      // For a span at pixel 10 with 3 clear and 5 given, the given ones start at 13; a walk from
      // 15 skips 2 of them, 8 bytes past the counts.
      fnGiven(uGivenFrom, uGivenTo - uGivenFrom,
              reinterpret_cast<const uint8_t*>(pBytes + uSpan + kCounts + (uGivenFrom - uClearEnd) * 4));
    }
    uSpan += kCounts + uGiven * 4;
    uAt = uGivenEnd;
  }
}

uint8_t ClearRunImage::AlphaAt(int x, int y) const {
  const size_t uPixel = static_cast<size_t>(y) * static_cast<size_t>(m_iWidth) + static_cast<size_t>(x);
  uint8_t uAlpha = 0;
  // A clear pixel reaches the empty callback and leaves the alpha at 0.
  Walk(uPixel, uPixel + 1, [](size_t, size_t) {}, [&uAlpha](size_t, size_t, const uint8_t* p) { uAlpha = p[3]; });
  return uAlpha;
}

void ClearRunImage::CopyRows(int iTop, int iRows, uint8_t* pOut) const {
  const size_t uWidth = static_cast<size_t>(m_iWidth);
  const size_t uFrom = static_cast<size_t>(iTop) * uWidth, uTo = uFrom + static_cast<size_t>(iRows) * uWidth;
  Walk(
      uFrom, uTo, [&](size_t uAt, size_t uCount) { std::memset(pOut + (uAt - uFrom) * 4, 0, uCount * 4); },
      [&](size_t uAt, size_t uCount, const uint8_t* p) { std::memcpy(pOut + (uAt - uFrom) * 4, p, uCount * 4); });
}

str ClearRunImage::Encode(const uint8_t* pRgba, int iWidth, int iHeight) {
  str out(kMagic, sizeof(kMagic));
  PutU32(out, static_cast<uint32_t>(iWidth));
  PutU32(out, static_cast<uint32_t>(iHeight));
  const size_t uPixels = static_cast<size_t>(iWidth) * static_cast<size_t>(iHeight);
  size_t uAt = 0;
  while (uAt < uPixels) {
    size_t uClear = 0, uGiven = 0;
    while (uAt + uClear < uPixels && IsClear(pRgba + (uAt + uClear) * 4)) ++uClear;
    // A lone clear pixel between given ones costs less given than as a span of its own.
    while (uAt + uClear + uGiven < uPixels) {
      const size_t uNext = uAt + uClear + uGiven;
      // Given pixels stop at two clear ones in a row or at a clear last pixel. With G given and C
      // clear, G C G C C becomes 0 clear, 3 given, then 2 clear, 0 given. Each span takes at least
      // one pixel, so Decode meets no empty run.
      if (IsClear(pRgba + uNext * 4) && (uNext + 1 >= uPixels || IsClear(pRgba + (uNext + 1) * 4))) break;
      ++uGiven;
    }
    PutU32(out, static_cast<uint32_t>(uClear));
    PutU32(out, static_cast<uint32_t>(uGiven));
    out.append(reinterpret_cast<const char*>(pRgba + (uAt + uClear) * 4), uGiven * 4);
    uAt += uClear + uGiven;
  }
  return out;
}

} // namespace lw
