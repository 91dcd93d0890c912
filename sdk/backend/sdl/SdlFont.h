#ifndef SDK_BACKEND_SDL_SDLFONT_H
#define SDK_BACKEND_SDL_SDLFONT_H

#include <memory>

#include "sdk/core/Types.h"

struct _TTF_Font;

namespace lw {

struct TImageData;

// One TrueType font at one size, drawn with SDL_ttf into pictures in memory. Text is drawn this way under every
// backend (the headless one too), so this needs no window. The font keeps the bytes it was opened from: SDL_ttf
// reads them for as long as the font lives. The sizes of one font file share its bytes.
class SdlFont {
 public:
  // Style bits, combined with '|'.
  enum EStyle { kNormal = 0, kBold = 1, kItalic = 2, kUnderline = 4 };

  // Null with a reason when the font renderer cannot start or the bytes are not a font.
  static std::unique_ptr<SdlFont> Open(std::shared_ptr<const str> pBytes, int iSize, str& error);
  ~SdlFont();
  SdlFont(const SdlFont&) = delete;
  SdlFont& operator=(const SdlFont&) = delete;

  // Width in pixels of the text in that style; 0 when it cannot be measured.
  int Measure(const str& text, int iStyle);
  // From one line's top to the next one's.
  int GetLineSkip() const;
  // The rows one line takes as drawn, which at some sizes reach a row past the line skip (the feet of g, p, y).
  int GetLineHeight() const;
  // Draws the text with its top-left corner at (x, y) of the picture (clipped to it), keeping whichever pixel is
  // more opaque where pieces overlap (italic overhangs), so that edges do not darken as they would blending onto a
  // transparent picture.
  void Stamp(const str& text, int iStyle, const TColor& color, TImageData& target, int x, int y);

 private:
  SdlFont() = default;

  std::shared_ptr<const str> m_pBytes;
  _TTF_Font* m_pFont = nullptr;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLFONT_H
