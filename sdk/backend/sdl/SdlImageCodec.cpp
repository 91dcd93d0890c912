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

} // namespace

bool SdlImageCodec::Decode(const str& bytes, TImageData& out, str* pError, bool bOpaquePixels) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* pSurface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!pSurface) {
    if (pError) *pError = IMG_GetError();
    return false;
  }
  // No alpha channel, no palette (whose colours may carry alpha) and no colour key: opaque without looking.
  bool bOpaque = pSurface->format->Amask == 0 && !pSurface->format->palette && !SDL_HasColorKey(pSurface);
  if (bOpaque && !bOpaquePixels) {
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
  out.m_iWidth = pSurface->w;
  out.m_iHeight = pSurface->h;
  auto* pPixels = static_cast<uint8_t*>(pSurface->pixels);
  size_t size = static_cast<size_t>(pSurface->w) * pSurface->h * 4;
  out.m_vPixels = TPixelBuffer::Adopt(pPixels, size, &FreeSurface, pSurface);
  out.m_bOpaque = bOpaque || EveryPixelOpaque(pPixels, out.m_iWidth, out.m_iHeight);
  if (out.m_bOpaque && !bOpaquePixels) out.m_vPixels.clear();
  return true;
}

void SdlImageCodec::ReleaseThreadData() { SDL_TLSCleanup(); }

} // namespace lw
