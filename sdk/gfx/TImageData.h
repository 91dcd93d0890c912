#ifndef SDK_GFX_TIMAGEDATA_H
#define SDK_GFX_TIMAGEDATA_H

#include <cstdint>

#include "sdk/core/Types.h"
#include "sdk/gfx/TPixelBuffer.h"

namespace lw {

// Pixels in memory, 4 bytes each in the order R, G, B, A, rows top to bottom. A decoded picture is kept where
// the decoder put it, or converted once into this form; the render device makes its own copy. The CPU copy
// serves alpha-precise hit tests, so a picture known to be opaque may go without it (see TTexture).
struct TImageData {
  int m_iWidth = 0;
  int m_iHeight = 0;
  TPixelBuffer m_vPixels;
  // Every pixel is fully opaque, as the decoder found; such a picture answers hit tests from its rectangle alone,
  // whether it still keeps its pixels or not.
  bool m_bOpaque = false;

  TImageData() = default;
  TImageData(int w, int h) : m_iWidth(w), m_iHeight(h), m_vPixels(static_cast<size_t>(w) * h * 4) {}

  bool IsEmpty() const { return m_iWidth <= 0 || m_iHeight <= 0; }
  // False for a picture whose pixels were let go.
  bool HasPixels() const { return !m_vPixels.empty(); }
  uint8_t AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return 0;
    if (m_bOpaque) return 255;
    if (!HasPixels()) return 0;
    return m_vPixels[(static_cast<size_t>(y) * m_iWidth + x) * 4 + 3];
  }

  // Decodes a PNG, JPEG or BMP file held in memory, or an RGBA picture with clear runs (ClearRunImage); false with a reason when it is not a picture. With
  // bOpaquePixels false, a picture found opaque comes without its pixels (size and m_bOpaque only), which spares
  // converting them when nothing will read them.
  static bool Decode(const str& bytes, TImageData& out, str* pError, bool bOpaquePixels = true);
  // For a thread the platform did not start, before it ends: what decoding kept for that thread is freed (SDL keeps
  // its last error text per thread until told).
  static void ReleaseThreadData();
};

} // namespace lw

#endif // SDK_GFX_TIMAGEDATA_H
