#ifndef TESTS_SUPPORT_PICTUREDIFFERENCE_H
#define TESTS_SUPPORT_PICTUREDIFFERENCE_H

// How far a drawn picture is from its reference, for the tests that compare screens with committed pictures.
// Font rasterisers and blenders differ a little between library versions, so the tests bound the mean difference
// and the number of pixels far from the reference instead of asking for equal bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct PictureDifference {
  double m_fMeanPerChannel = 0.0;  // mean absolute difference of a colour channel (0 to 255)
  int64_t m_iFarPixels = 0;        // pixels with a colour channel more than the threshold away
};

// Both pictures: iWidth x iHeight pixels of four bytes, red, green, blue then alpha (alpha is not compared), rows
// iPitch bytes apart.
inline PictureDifference MeasurePictureDifference(const uint8_t* pShot, int iShotPitch, const uint8_t* pReference,
                                                  int iReferencePitch, int iWidth, int iHeight, int iFarThreshold) {
  PictureDifference diff;
  int64_t iTotal = 0;
  for (int y = 0; y < iHeight; ++y) {
    const uint8_t* a = pShot + static_cast<ptrdiff_t>(y) * iShotPitch;
    const uint8_t* b = pReference + static_cast<ptrdiff_t>(y) * iReferencePitch;
    for (int x = 0; x < iWidth * 4; x += 4) {
      int iWorst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(static_cast<int>(a[x + c]) - static_cast<int>(b[x + c]));
        iTotal += d;
        iWorst = std::max(iWorst, d);
      }
      if (iWorst > iFarThreshold) ++diff.m_iFarPixels;
    }
  }
  const int64_t iChannels = static_cast<int64_t>(iWidth) * iHeight * 3;
  diff.m_fMeanPerChannel = iChannels > 0 ? static_cast<double>(iTotal) / static_cast<double>(iChannels) : 0.0;
  return diff;
}

#endif // TESTS_SUPPORT_PICTUREDIFFERENCE_H
