#include "sdk/gfx/ClearRunImage.h"

#include <cstring>

#include "sdk/gfx/TImageData.h"

namespace lw {

namespace {

const char kMagic[8] = {'R', 'G', 'B', 'A', 'c', 'l', 'r', '1'};
const size_t kHeader = 16;
// Larger pictures are refused before their memory is asked for: no texture of ours comes near.
const uint32_t kMaxSide = 16384;

uint32_t ReadU32(const char* p) {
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

bool ClearRunImage::Decode(const str& bytes, TImageData& out, str* pError) {
  if (!IsOne(bytes) || bytes.size() < kHeader) return Fail(pError, "not an RGBA picture with clear runs");
  const uint32_t uWidth = ReadU32(bytes.data() + 8), uHeight = ReadU32(bytes.data() + 12);
  if (uWidth == 0 || uHeight == 0 || uWidth > kMaxSide || uHeight > kMaxSide) return Fail(pError, "bad picture size");
  const size_t uPixels = static_cast<size_t>(uWidth) * uHeight;
  // Every byte is written once: the clear runs as zeros, the pixels given as they are.
  TImageData image;
  image.m_iWidth = static_cast<int>(uWidth);
  image.m_iHeight = static_cast<int>(uHeight);
  image.m_vPixels = TPixelBuffer::Unfilled(uPixels * 4);
  uint8_t* pPixels = image.m_vPixels.data();
  size_t uAt = 0, uRead = kHeader;
  bool bAnyClear = false;
  while (uAt < uPixels) {
    if (bytes.size() - uRead < 8) return Fail(pError, "the pixels end too soon");
    const size_t uClear = ReadU32(bytes.data() + uRead), uGiven = ReadU32(bytes.data() + uRead + 4);
    uRead += 8;
    if (uClear > uPixels - uAt || uGiven > uPixels - uAt - uClear) return Fail(pError, "a run goes past the picture");
    if (uClear == 0 && uGiven == 0) return Fail(pError, "an empty run");
    bAnyClear = bAnyClear || uClear > 0;
    std::memset(pPixels + uAt * 4, 0, uClear * 4);
    uAt += uClear;
    if (bytes.size() - uRead < uGiven * 4) return Fail(pError, "the pixels end too soon");
    std::memcpy(pPixels + uAt * 4, bytes.data() + uRead, uGiven * 4);
    uRead += uGiven * 4;
    uAt += uGiven;
  }
  if (uRead != bytes.size()) return Fail(pError, "bytes follow the last pixel");
  image.m_bOpaque = !bAnyClear;
  for (size_t i = 0; image.m_bOpaque && i < uPixels; ++i) image.m_bOpaque = pPixels[i * 4 + 3] == 255;
  out = std::move(image);
  return true;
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
