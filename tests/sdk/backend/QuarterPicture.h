#ifndef TESTS_SDK_BACKEND_QUARTERPICTURE_H
#define TESTS_SDK_BACKEND_QUARTERPICTURE_H

#include <cmath>
#include <cstdint>
#include <memory>

#include "sdk/gfx/DrawMath.h"
#include "sdk/gfx/TTexture.h"

// What the tests of drawing through SDL draw: a picture of four quarters of their own colours, so that a turn, a
// mirror or a misplaced rectangle shows, and the transforms that turn it.
namespace quarter_picture {

const int kWidth = 32;
const int kHeight = 24;
const uint8_t kQuarters[4][3] = {{220, 30, 30}, {30, 200, 40}, {40, 60, 210}, {230, 210, 20}};

inline int QuarterAt(float u, float v) { return (u < kWidth / 2 ? 0 : 1) + (v < kHeight / 2 ? 0 : 2); }

inline std::shared_ptr<TTexture> Make() {
  lw::TImageData image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* c = kQuarters[QuarterAt(static_cast<float>(x), static_cast<float>(y))];
      uint8_t* p = &image.m_vPixels[static_cast<size_t>(y * kWidth + x) * 4];
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      p[3] = 255;
    }
  return TTexture::FromImage(image, "quarters");
}

// The picture's own axes scaled, then turned clockwise by dDegrees.
inline TMat3 ScaledThenTurned(float fScaleX, float fScaleY, double dDegrees) {
  const double dRadians = dDegrees * 3.14159265358979323846 / 180.0;
  TMat3 m;
  m.m[0][0] = static_cast<float>(std::cos(dRadians));
  m.m[0][1] = static_cast<float>(std::sin(dRadians));
  m.m[1][0] = -m.m[0][1];
  m.m[1][1] = m.m[0][0];
  m.Scale(fScaleX, fScaleY);
  return m;
}

} // namespace quarter_picture

#endif // TESTS_SDK_BACKEND_QUARTERPICTURE_H
