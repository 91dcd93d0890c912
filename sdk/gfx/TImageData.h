#ifndef SDK_GFX_TIMAGEDATA_H
#define SDK_GFX_TIMAGEDATA_H

#include <cstdint>
#include <vector>

#include "sdk/core/Types.h"

namespace lw {

// Pixels in memory, 4 bytes each in the order R, G, B, A, rows top to bottom. Pictures are decoded once into
// this form; the render device makes its own copy and the CPU copy stays for alpha-precise hit tests.
struct TImageData {
  int m_iWidth = 0;
  int m_iHeight = 0;
  std::vector<uint8_t> m_vPixels;

  TImageData() = default;
  TImageData(int w, int h) : m_iWidth(w), m_iHeight(h), m_vPixels(static_cast<size_t>(w) * h * 4, 0) {}

  bool IsEmpty() const { return m_iWidth <= 0 || m_iHeight <= 0; }
  uint8_t AlphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return 0;
    return m_vPixels[(static_cast<size_t>(y) * m_iWidth + x) * 4 + 3];
  }

  // Decodes a PNG, JPEG or BMP file held in memory; false with a reason when it is not a picture.
  static bool Decode(const str& bytes, TImageData& out, str* pError);
};

} // namespace lw

#endif // SDK_GFX_TIMAGEDATA_H
