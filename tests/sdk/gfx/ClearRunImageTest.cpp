// The animation sheets' form: every picture comes back as it was written, pixel for pixel, through the same
// decoding the game uses for every picture, whether its rows are written out whole, a band at a time into memory
// that held other pixels, or its alpha read pixel by pixel; a damaged file is refused with a reason, never read
// past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "sdk/gfx/ClearRunImage.h"
#include "sdk/gfx/TImageData.h"

namespace {

struct Picture {
  int iWidth;
  int iHeight;
  std::vector<uint8_t> vRgba;
};

// A sheet-like picture: clear everywhere except figures given by fnFigure(x, y) (which gives the pixel, or
// nothing for a clear one).
template <class Fn>
Picture Make(int iWidth, int iHeight, Fn fnFigure) {
  Picture p{iWidth, iHeight, std::vector<uint8_t>(static_cast<size_t>(iWidth) * iHeight * 4, 0)};
  for (int y = 0; y < iHeight; ++y)
    for (int x = 0; x < iWidth; ++x) fnFigure(x, y, &p.vRgba[(static_cast<size_t>(y) * iWidth + x) * 4]);
  return p;
}

void Fill(uint8_t* p, int r, int g, int b, int a) {
  p[0] = static_cast<uint8_t>(r);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(b);
  p[3] = static_cast<uint8_t>(a);
}

} // namespace

TEST(ClearRunImageTest, EveryPictureReadsBackAsItWasWritten) {
  struct Case {
    const char* name;
    Picture picture;
    bool bOpaque;
  };
  const Case cases[] = {
      {"all clear", Make(7, 5, [](int, int, uint8_t*) {}), false},
      {"opaque", Make(9, 4, [](int x, int y, uint8_t* p) { Fill(p, x * 20, y * 50, 7, 255); }), true},
      {"figures in a clear sheet",
       Make(40, 30, [](int x, int y, uint8_t* p) {
         if ((x % 20 > 5 && x % 20 < 14 && y % 15 > 2) || (x == 39 && y == 29)) Fill(p, x, y, x ^ y, 80 + x);
       }),
       false},
      // Lone clear pixels between given ones, and pixels of no alpha that still have a colour (kept as they are).
      {"lone clear pixels and coloured clear ones",
       Make(11, 3, [](int x, int y, uint8_t* p) {
         if (x % 3 == 1) return;
         if (x % 5 == 0) Fill(p, 90, y, 3, 0);
         else Fill(p, x, y, 200, 255);
       }),
       false},
      {"a clear last pixel", Make(3, 2, [](int x, int y, uint8_t* p) { if (x + y < 3) Fill(p, 1, 2, 3, 255); }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture& p = c.picture;
    const str bytes = lw::ClearRunImage::Encode(p.vRgba.data(), p.iWidth, p.iHeight);
    EXPECT_TRUE(lw::ClearRunImage::IsOne(bytes));
    lw::TImageData image;
    str sError;
    ASSERT_TRUE(lw::TImageData::Decode(bytes, image, &sError)) << sError;
    ASSERT_EQ(image.m_iWidth, p.iWidth);
    ASSERT_EQ(image.m_iHeight, p.iHeight);
    ASSERT_TRUE(image.HasPixels());
    // The file is kept, not written out.
    EXPECT_TRUE(image.m_vPixels.empty());
    std::vector<uint8_t> vScratch;
    EXPECT_TRUE(std::equal(p.vRgba.begin(), p.vRgba.end(), image.GetRows(0, p.iHeight, vScratch)));
    // Bands of every height from every row, into memory that still holds the last band's pixels (all 0xEE at
    // first): the clear runs are written as zeros, never left as the memory was.
    const size_t uRow = static_cast<size_t>(p.iWidth) * 4;
    for (int iRows = 1; iRows <= p.iHeight; ++iRows) {
      std::vector<uint8_t> vBand(uRow * static_cast<size_t>(p.iHeight), 0xEE);
      for (int iTop = 0; iTop + iRows <= p.iHeight; ++iTop) {
        const uint8_t* pRows = image.GetRows(iTop, iRows, vBand);
        EXPECT_TRUE(std::equal(pRows, pRows + uRow * static_cast<size_t>(iRows),
                               p.vRgba.begin() + static_cast<std::ptrdiff_t>(uRow * static_cast<size_t>(iTop))))
            << iRows << " rows from row " << iTop;
      }
    }
    for (int y = 0; y < p.iHeight; ++y) {
      for (int x = 0; x < p.iWidth; ++x) {
        EXPECT_EQ(image.AlphaAt(x, y), c.bOpaque ? 255 : p.vRgba[(static_cast<size_t>(y) * p.iWidth + x) * 4 + 3])
            << x << ", " << y;
      }
    }
    EXPECT_EQ(image.m_bOpaque, c.bOpaque);
  }
  // Mostly clear, as a sheet: the file is far smaller than its pixels.
  const Picture sheet = Make(64, 64, [](int x, int y, uint8_t* p) { if (x < 8 && y < 8) Fill(p, 1, 2, 3, 4); });
  EXPECT_LT(lw::ClearRunImage::Encode(sheet.vRgba.data(), 64, 64).size(), sheet.vRgba.size() / 8);
}

TEST(ClearRunImageTest, DamagedFilesAreRefusedWithAReason) {
  const Picture p = Make(6, 4, [](int x, int y, uint8_t* q) { if (x > y) Fill(q, x, y, 9, 255); });
  const str good = lw::ClearRunImage::Encode(p.vRgba.data(), p.iWidth, p.iHeight);
  auto WithU32 = [&](size_t uAt, uint32_t u) {
    str s = good;
    for (int i = 0; i < 4; ++i) s[uAt + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
  };
  struct Case {
    const char* name;
    str bytes;
  };
  const Case cases[] = {
      {"only the magic", good.substr(0, 8)},
      {"no width", WithU32(8, 0)},
      {"too high", WithU32(12, 1u << 30)},
      {"cut in a span's counts", good.substr(0, 20)},
      {"cut in the pixels", good.substr(0, good.size() - 3)},
      {"a run past the picture", WithU32(16, 25)},
      {"a span of nothing", [&]() {
         str s = WithU32(16, 0);
         s.replace(20, 4, str(4, '\0'));
         return s;
       }()},
      {"bytes after the last pixel", good + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lw::TImageData image;
    str sError;
    EXPECT_FALSE(lw::ClearRunImage::Decode(c.bytes, image, &sError));
    EXPECT_FALSE(sError.empty());
    EXPECT_TRUE(image.IsEmpty());
  }
}
