#ifndef SDK_GFX_CLEARRUNIMAGE_H
#define SDK_GFX_CLEARRUNIMAGE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"

namespace lw {

struct TImageData;

// The form the art pipeline ships the animation sheets in (files ".rgba"): RGBA pixels as they are, less the
// runs of fully clear pixels (0, 0, 0, 0) that fill most of a sheet.
//
// Layout, numbers as 32-bit little-endian: the 8 bytes "RGBAclr1", the width, the height, then spans until every
// pixel is given, rows top to bottom: the count of clear pixels, the count of pixels given, and those pixels'
// bytes (R, G, B, A each).
//
// A picture read from such a file keeps the file itself as its pixels (TImageData::m_pRuns): its clear runs are
// never written out. A villager's 2048 x 2048 sheet is 16 MiB of pixels, of which five sixths are clear: as its
// file it takes 2-3 MiB, and reading it is one walk over its spans, with no pixel copied. The rows are written out
// only where they are wanted, into the caller's memory (the device's copy of a band of rows); a hit test reads
// the alpha of one pixel in place.
class ClearRunImage {
 public:
  static bool IsOne(const str& bytes);
  // The picture in bytes, which it keeps; false with a reason for a file that is not one or is damaged (short,
  // counts past the picture, bytes left over), and then out is left as it was.
  static bool Decode(str bytes, TImageData& out, str* pError);
  // The file of width x height pixels given as RGBA rows.
  static str Encode(const uint8_t* pRgba, int iWidth, int iHeight);

  // The alpha of a pixel inside the picture (0 in a clear run).
  uint8_t AlphaAt(int x, int y) const;
  // Rows iTop to iTop + iRows - 1 (inside the picture) as RGBA rows into pOut, the clear runs as zeros.
  void CopyRows(int iTop, int iRows, uint8_t* pOut) const;
  // The bytes the picture holds.
  size_t GetByteCount() const { return m_sBytes.size() + m_vRows.size() * sizeof(RowStart); }

 private:
  // Where a row starts in the file: the span that holds its first pixel (the offset of its counts) and that span's
  // first pixel.
  struct RowStart {
    size_t m_uSpan;
    size_t m_uFirstPixel;
  };

  // Calls fnClear(uFrom, uCount) and fnGiven(uFrom, uCount, pBytes) for the pixels from uFrom to uTo, in order.
  template <class FnClear, class FnGiven>
  void Walk(size_t uFrom, size_t uTo, FnClear fnClear, FnGiven fnGiven) const;

  str m_sBytes;
  int m_iWidth = 0;
  std::vector<RowStart> m_vRows;
};

} // namespace lw

#endif // SDK_GFX_CLEARRUNIMAGE_H
