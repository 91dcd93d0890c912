/*
 * Opens a TrueType font from memory, measures text with it and draws text into a picture's RGBA
 * pixels. Open hands out a font only once SDL_ttf has accepted the bytes, so the other methods use
 * m_pFont unchecked. The style is state kept in that font: Measure and Stamp each set it first, so
 * neither depends on the call before.
 */
#include "sdk/backend/sdl/SdlFont.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "sdk/gfx/TImageData.h"

namespace lw {

static_assert(SdlFont::kBold == TTF_STYLE_BOLD && SdlFont::kItalic == TTF_STYLE_ITALIC &&
                  SdlFont::kUnderline == TTF_STYLE_UNDERLINE && SdlFont::kNormal == TTF_STYLE_NORMAL,
              "the style bits are SDL_ttf's own");

namespace {

// Clamped first, so the cast cannot wrap: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255.
uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.f, 1.f) * 255.f)); }

} // namespace

std::unique_ptr<SdlFont> SdlFont::Open(std::shared_ptr<const str> pBytes, int iSize, str& error) {
  if (!pBytes) {
    error = "no font bytes";
    return nullptr;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = str("the font renderer could not start: ") + TTF_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlFont> font(new SdlFont());
  font->m_pBytes = std::move(pBytes);
  SDL_RWops* rw = SDL_RWFromConstMem(font->m_pBytes->data(), static_cast<int>(font->m_pBytes->size()));
  // The 1 makes SDL_ttf close rw, even when opening fails. A size below 1 opens as 1.
  font->m_pFont = rw ? TTF_OpenFontRW(rw, 1, std::max(iSize, 1)) : nullptr;
  if (!font->m_pFont) {
    error = TTF_GetError();
    return nullptr;
  }
  return font;
}

SdlFont::~SdlFont() {
  // Runs before m_pBytes lets go of the bytes the font reads; null after a failed Open.
  if (m_pFont) TTF_CloseFont(m_pFont);
}

int SdlFont::Measure(const str& text, int iStyle) {
  TTF_SetFontStyle(m_pFont, iStyle);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(m_pFont, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int SdlFont::GetLineSkip() const { return TTF_FontLineSkip(m_pFont); }

int SdlFont::GetLineHeight() const {
  // A line is drawn as tall as SDL_ttf measures it, whatever its letters.
  int w = 0, h = 0;
  if (TTF_SizeUTF8(m_pFont, "Hg", &w, &h) != 0) h = 0;
  return std::max(h, GetLineSkip());
}

void SdlFont::Stamp(const str& text, int iStyle, const TColor& color, TImageData& target, int x0, int y0) {
  TTF_SetFontStyle(m_pFont, iStyle);
  SDL_Color c = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  SDL_Surface* piece = TTF_RenderUTF8_Blended(m_pFont, text.c_str(), c);
  if (!piece) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(piece, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(piece);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    int ty = y0 + y;
    if (ty < 0 || ty >= target.m_iHeight) continue;
    const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      int tx = x0 + x;
      if (tx < 0 || tx >= target.m_iWidth) continue;
      // Needs four bytes a pixel: in a picture 100 wide, (3, 2) starts at byte (2 * 100 + 3) * 4 =
      // 812.
      uint8_t* dst = &target.m_vPixels[(static_cast<size_t>(ty) * target.m_iWidth + tx) * 4];
      // At equal alpha the earlier pixel stays, so clear pixels are never written.
      if (src[x * 4 + 3] > dst[3]) std::copy(src + x * 4, src + x * 4 + 4, dst);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

} // namespace lw
