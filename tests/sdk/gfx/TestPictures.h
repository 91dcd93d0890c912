#ifndef TESTS_SDK_GFX_TESTPICTURES_H
#define TESTS_SDK_GFX_TESTPICTURES_H

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>

#include "sdk/core/Types.h"
#include "sdk/storage/Paths.h"

// Small picture files of the tests' own, written into the private player folder in each of the forms a decoder
// hands back: true colour with or without an alpha channel, and a palette with one transparent colour.
namespace test_pictures {

const int kWidth = 4;
const int kHeight = 3;

enum EForm { kRgbPng, kRgbBmp, kRgbaOpaquePng, kRgbaHolePng, kPaletteKeyPng };

// The colour every form gives at (x, y), alpha aside.
inline uint8_t Red(int x) { return static_cast<uint8_t>(40 * x + 10); }
inline uint8_t Green(int y) { return static_cast<uint8_t>(60 * y + 5); }
const uint8_t kBlue = 200;
// Where the forms with transparency have their one transparent pixel: the last, so that no check can stop early.
const int kHoleX = kWidth - 1;
const int kHoleY = kHeight - 1;

inline bool HasHole(EForm eForm) { return eForm == kRgbaHolePng || eForm == kPaletteKeyPng; }

inline SDL_Surface* MakeSurface(EForm eForm) {
  if (eForm == kPaletteKeyPng) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color colours[kWidth * kHeight + 1];
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        colours[y * kWidth + x] = SDL_Color{Red(x), Green(y), kBlue, 255};
        static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(y * kWidth + x);
      }
    // The hole takes an extra, transparent colour: the decoder reads it back as the colour key.
    colours[kWidth * kHeight] = SDL_Color{1, 2, 3, 0};
    SDL_SetPaletteColors(s->format->palette, colours, 0, kWidth * kHeight + 1);
    static_cast<uint8_t*>(s->pixels)[kHoleY * s->pitch + kHoleX] = kWidth * kHeight;
    return s;
  }
  bool bAlpha = eForm == kRgbaOpaquePng || eForm == kRgbaHolePng;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, bAlpha ? 32 : 24,
                                                  bAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * (bAlpha ? 4 : 3);
      p[0] = Red(x);
      p[1] = Green(y);
      p[2] = kBlue;
      if (bAlpha) p[3] = eForm == kRgbaHolePng && x == kHoleX && y == kHoleY ? 0 : 255;
    }
  return s;
}

// Writes the picture as "user:<name>" and gives that path ("" when it could not be written).
inline str Write(EForm eForm, const str& name) {
  str path = "user:" + name, native;
  if (!lw::ResolvePath(path, native)) return "";
  SDL_Surface* s = MakeSurface(eForm);
  bool bOk = eForm == kRgbBmp ? SDL_SaveBMP(s, native.c_str()) == 0 : IMG_SavePNG(s, native.c_str()) == 0;
  SDL_FreeSurface(s);
  return bOk ? path : "";
}

} // namespace test_pictures

#endif // TESTS_SDK_GFX_TESTPICTURES_H
