#ifndef SDK_GFX_CLEARRUNIMAGE_H
#define SDK_GFX_CLEARRUNIMAGE_H

#include <cstdint>

#include "sdk/core/Types.h"

namespace lw {

struct TImageData;

// The form the art pipeline ships the animation sheets in (files ".rgba"): RGBA pixels as they are, less the
// runs of fully clear pixels (0, 0, 0, 0) that fill most of a sheet. Reading it is a copy of the pixels that are
// there, with nothing to inflate or unfilter: a 2048 x 2048 sheet loads several times faster than its PNG.
//
// Layout, numbers as 32-bit little-endian: the 8 bytes "RGBAclr1", the width, the height, then spans until every
// pixel is given, rows top to bottom: the count of clear pixels, the count of pixels given, and those pixels'
// bytes (R, G, B, A each).
class ClearRunImage {
 public:
  static bool IsOne(const str& bytes);
  // False with a reason for a file that is not one or is damaged (short, counts past the picture, bytes left over).
  static bool Decode(const str& bytes, TImageData& out, str* pError);
  // The file of width x height pixels given as RGBA rows.
  static str Encode(const uint8_t* pRgba, int iWidth, int iHeight);
};

} // namespace lw

#endif // SDK_GFX_CLEARRUNIMAGE_H
