#include "sdk/backend/sdl/SdlImageCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "sdk/gfx/TImageData.h"

namespace lw {

namespace {

void FreeSurface(void* pSurface) { SDL_FreeSurface(static_cast<SDL_Surface*>(pSurface)); }

// Row by row, so that a picture with a clear top edge (most sprites) is settled at once. The pixels are read as
// whole words and ANDed together: the result's alpha byte is 255 only if every pixel's is.
bool EveryPixelOpaque(const uint8_t* pPixels, int iWidth, int iHeight) {
  for (int y = 0; y < iHeight; ++y) {
    const uint8_t* row = pPixels + static_cast<size_t>(y) * iWidth * 4;
    uint32_t all = 0xFFFFFFFFu;
    for (int x = 0; x < iWidth; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
      all &= pixel;
    }
    uint8_t bytes[4];
    std::memcpy(bytes, &all, 4);
    if (bytes[3] != 255) return false;
  }
  return true;
}

uint32_t ReadBigEndian(const str& bytes, size_t uAt) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + uAt);
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
         static_cast<uint32_t>(b[3]);
}

// The size of a PNG that is opaque by its form (grey or RGB, with no transparent colour), read from its chunks
// before the pixels; false for any other file, or one whose chunks do not read, which the decoder then sees whole.
bool OpaquePngSize(const str& bytes, int& iWidth, int& iHeight) {
  static const unsigned char kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  const size_t kChunk = 12;  // a chunk's length, type and check
  if (bytes.size() < sizeof(kSignature) || std::memcmp(bytes.data(), kSignature, sizeof(kSignature)) != 0) return false;
  // The chunks are walked to the closing one all the same: a file cut short goes to the decoder, which refuses it,
  // so that a run without a display still tells a broken picture.
  bool bPixels = false;
  for (size_t uAt = sizeof(kSignature); bytes.size() - uAt >= kChunk;) {
    const uint32_t uLength = ReadBigEndian(bytes, uAt);
    const char* pType = bytes.data() + uAt + 4;
    if (uLength > bytes.size() - uAt - kChunk) return false;
    if (uAt > sizeof(kSignature) && std::memcmp(pType, "IEND", 4) == 0) return bPixels;
    // The pixels come after every chunk that could make one transparent.
    if (uAt > sizeof(kSignature) && std::memcmp(pType, "IDAT", 4) == 0) bPixels = true;
    if (uAt == sizeof(kSignature)) {
      if (std::memcmp(pType, "IHDR", 4) != 0 || uLength != 13) return false;
      const uint32_t uWidth = ReadBigEndian(bytes, uAt + 8), uHeight = ReadBigEndian(bytes, uAt + 12);
      const unsigned char uColourType = static_cast<unsigned char>(bytes[uAt + 8 + 9]);
      if (uWidth == 0 || uHeight == 0 || uWidth > 65535 || uHeight > 65535) return false;
      if (uColourType != 0 && uColourType != 2) return false;
      iWidth = static_cast<int>(uWidth);
      iHeight = static_cast<int>(uHeight);
    } else if (!bPixels && std::memcmp(pType, "tRNS", 4) == 0) {
      return false;
    }
    uAt += kChunk + uLength;
  }
  return false;
}

} // namespace

bool SdlImageCodec::Decode(const str& bytes, TImageData& out, str* pError, bool bColours) {
  // An opaque picture whose pixels nobody will read needs its size alone, which its header gives.
  int iWidth = 0, iHeight = 0;
  if (!bColours && OpaquePngSize(bytes, iWidth, iHeight)) {
    out = TImageData();
    out.m_iWidth = iWidth;
    out.m_iHeight = iHeight;
    out.m_bOpaque = true;
    return true;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* pSurface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!pSurface) {
    if (pError) *pError = IMG_GetError();
    return false;
  }
  // No alpha channel, no palette (whose colours may carry alpha) and no colour key: opaque without looking.
  bool bOpaque = pSurface->format->Amask == 0 && !pSurface->format->palette && !SDL_HasColorKey(pSurface);
  if (bOpaque && !bColours) {
    out = TImageData();
    out.m_iWidth = pSurface->w;
    out.m_iHeight = pSurface->h;
    out.m_bOpaque = true;
    SDL_FreeSurface(pSurface);
    return true;
  }
  // A picture already in our form (PNGs with alpha) is kept as decoded; any other is converted once, the
  // conversion becoming the kept copy. The colour key is turned into alpha by that conversion.
  if (pSurface->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(pSurface) || SDL_MUSTLOCK(pSurface) ||
      pSurface->pitch != pSurface->w * 4) {
    SDL_Surface* pRgba = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(pSurface);
    if (!pRgba) {
      if (pError) *pError = SDL_GetError();
      return false;
    }
    pSurface = pRgba;
  }
  out = TImageData();
  out.m_iWidth = pSurface->w;
  out.m_iHeight = pSurface->h;
  auto* pPixels = static_cast<uint8_t*>(pSurface->pixels);
  size_t size = static_cast<size_t>(pSurface->w) * pSurface->h * 4;
  out.m_vPixels = TPixelBuffer::Adopt(pPixels, size, &FreeSurface, pSurface);
  out.m_bOpaque = bOpaque || EveryPixelOpaque(pPixels, out.m_iWidth, out.m_iHeight);
  if (out.m_bOpaque && !bColours) out.ReleasePixels();
  if (!out.m_bOpaque && !bColours) {
    // Hit tests read the alpha alone: a quarter of the pixels' bytes is kept, and the decoded picture goes.
    const size_t uPixels = static_cast<size_t>(out.m_iWidth) * static_cast<size_t>(out.m_iHeight);
    TPixelBuffer alpha = TPixelBuffer::Unfilled(uPixels);
    for (size_t i = 0; i < uPixels; ++i) alpha[i] = pPixels[i * 4 + 3];
    out.m_vPixels = std::move(alpha);
    out.m_bAlphaOnly = true;
  }
  return true;
}

void SdlImageCodec::ReleaseThreadData() { SDL_TLSCleanup(); }

void SdlImageCodec::PrepareForThreads() {
  // SDL learns the processor's features when one is first asked, with no lock: threads asking at once may leave it
  // believing the processor has none, for the rest of the process. Its audio then finds no sample converter, and
  // every sound it must convert (each effect, at 22.05 kHz) fails to decode. A decoding asks (its surfaces are
  // aligned for SIMD): asked here first, on one thread.
  SDL_HasSSE2();
}

} // namespace lw
