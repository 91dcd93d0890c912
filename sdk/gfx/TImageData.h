#ifndef SDK_GFX_TIMAGEDATA_H
#define SDK_GFX_TIMAGEDATA_H

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/ClearRunImage.h"
#include "sdk/gfx/TPixelBuffer.h"

namespace lw {

// Pixels in memory, 4 bytes each in the order R, G, B, A, rows top to bottom. A decoded picture is kept where
// the decoder put it, or converted once into this form; the render device makes its own copy. The CPU copy
// serves alpha-precise hit tests, so a picture known to be opaque may go without it (see TTexture).
//
// A picture read from a file with clear runs keeps that file instead (m_pRuns, m_vPixels empty): its rows are
// written out only where they are wanted (GetRows). A picture decoded for a device that never reads pixels keeps
// what hit tests read, its alpha alone (m_bAlphaOnly: a byte a pixel). Whoever reads the pixels goes through
// AlphaAt, or GetRows for a picture that has its colours.
struct TImageData {
  int m_iWidth = 0;
  int m_iHeight = 0;
  TPixelBuffer m_vPixels;
  std::shared_ptr<const ClearRunImage> m_pRuns;
  // Every pixel is fully opaque, as the decoder found; such a picture answers hit tests from its rectangle alone,
  // whether it still keeps its pixels or not.
  bool m_bOpaque = false;
  // m_vPixels holds each pixel's alpha alone.
  bool m_bAlphaOnly = false;

  TImageData() = default;
  TImageData(int w, int h) : m_iWidth(w), m_iHeight(h), m_vPixels(static_cast<size_t>(w) * h * 4) {}

  bool IsEmpty() const { return m_iWidth <= 0 || m_iHeight <= 0; }
  // False for a picture whose pixels were let go.
  bool HasPixels() const { return !m_vPixels.empty() || m_pRuns; }
  // The pixels are there with their colours (GetRows may be asked).
  bool HasColours() const { return HasPixels() && !m_bAlphaOnly; }
  // Lets the pixels go (size and m_bOpaque stay).
  void ReleasePixels() {
    m_vPixels.clear();
    m_pRuns.reset();
    m_bAlphaOnly = false;
  }
  uint8_t AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return 0;
    if (m_bOpaque) return 255;
    if (m_pRuns) return m_pRuns->AlphaAt(x, y);
    if (!HasPixels()) return 0;
    const size_t uPixel = static_cast<size_t>(y) * m_iWidth + x;
    return m_bAlphaOnly ? m_vPixels[uPixel] : m_vPixels[uPixel * 4 + 3];
  }
  // The RGBA bytes of rows iTop to iTop + iRows - 1 (inside the picture, which has its colours), one row after the
  // other: where they are, or written into vScratch (whose memory serves the next call too).
  const uint8_t* GetRows(int iTop, int iRows, std::vector<uint8_t>& vScratch) const;

  // Decodes a PNG, JPEG or BMP file held in memory, or an RGBA picture with clear runs (ClearRunImage); false with a
  // reason when it is not a picture. With bColours false (for a device that never reads pixels), a picture keeps what
  // hit tests read: an opaque one nothing but its size and m_bOpaque, any other its alpha alone (a picture with clear
  // runs keeps its file, which is smaller still). A PNG opaque by its form (grey or RGB without a transparent colour)
  // is then not even decoded: its header tells its size (a damaged one is found when its pixels are wanted).
  static bool Decode(const str& bytes, TImageData& out, str* pError, bool bColours = true);
  // The same, the bytes handed over: a picture with clear runs keeps them instead of a copy.
  static bool Decode(str&& bytes, TImageData& out, str* pError, bool bColours = true);
  // For a thread the platform did not start, before it ends: what decoding kept for that thread is freed (SDL keeps
  // its last error text per thread until told).
  static void ReleaseThreadData();
  // Before threads begin to decode, on the thread that starts them: what decoding sets up once per process and
  // cannot set up safely from two threads at once is set up here.
  static void PrepareForThreads();
};

} // namespace lw

#endif // SDK_GFX_TIMAGEDATA_H
