#include <gtest/gtest.h>

#include <cstdlib>

#include "sdk/gfx/TImageData.h"
#include "sdk/storage/TFile.h"
#include "tests/sdk/gfx/TestPictures.h"

namespace tp = test_pictures;

TEST(ImageDataTest, EveryFormDecodesToRgbaAndKnowsWhetherItIsOpaque) {
  struct Case {
    tp::EForm eForm;
    const char* file;
    bool opaque;
  };
  const Case cases[] = {
      {tp::kRgbPng, "decode_rgb.png", true},
      {tp::kRgbBmp, "decode_rgb.bmp", true},
      {tp::kRgbaOpaquePng, "decode_rgba_opaque.png", true},
      {tp::kRgbaHolePng, "decode_rgba_hole.png", false},
      {tp::kPaletteKeyPng, "decode_palette_key.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    str path = tp::Write(c.eForm, c.file), bytes, error;
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(TFile::ReadAll(path, bytes));
    lw::TImageData image;
    ASSERT_TRUE(lw::TImageData::Decode(bytes, image, &error)) << error;
    ASSERT_EQ(image.m_iWidth, tp::kWidth);
    ASSERT_EQ(image.m_iHeight, tp::kHeight);
    ASSERT_EQ(image.m_vPixels.size(), static_cast<size_t>(tp::kWidth * tp::kHeight * 4));
    EXPECT_EQ(image.m_bOpaque, c.opaque);
    for (int y = 0; y < tp::kHeight; ++y)
      for (int x = 0; x < tp::kWidth; ++x) {
        const uint8_t* p = &image.m_vPixels[(static_cast<size_t>(y) * tp::kWidth + x) * 4];
        bool bHole = tp::HasHole(c.eForm) && x == tp::kHoleX && y == tp::kHoleY;
        EXPECT_EQ(p[3], bHole ? 0 : 255) << x << "," << y;
        EXPECT_EQ(image.AlphaAt(x, y), p[3]) << x << "," << y;
        if (bHole) continue;
        EXPECT_EQ(p[0], tp::Red(x)) << x << "," << y;
        EXPECT_EQ(p[1], tp::Green(y)) << x << "," << y;
        EXPECT_EQ(p[2], tp::kBlue) << x << "," << y;
      }
    EXPECT_EQ(image.AlphaAt(tp::kWidth, 0), 0);
    EXPECT_EQ(image.AlphaAt(0, -1), 0);

    // Decoded for a device that never reads pixels, what hit tests read: an opaque picture its size and opacity
    // alone, its rectangle all hit; any other its alpha alone, a byte a pixel, each pixel's as it is.
    lw::TImageData bare;
    ASSERT_TRUE(lw::TImageData::Decode(bytes, bare, &error, false)) << error;
    EXPECT_EQ(bare.m_iWidth, tp::kWidth);
    EXPECT_EQ(bare.m_iHeight, tp::kHeight);
    EXPECT_EQ(bare.m_bOpaque, c.opaque);
    EXPECT_EQ(bare.HasPixels(), !c.opaque);
    EXPECT_FALSE(bare.HasColours());
    if (c.opaque) {
      EXPECT_EQ(bare.AlphaAt(tp::kHoleX, tp::kHoleY), 255);
    } else {
      EXPECT_EQ(bare.m_vPixels.size(), static_cast<size_t>(tp::kWidth * tp::kHeight));
    }
    for (int y = 0; y < tp::kHeight; ++y)
      for (int x = 0; x < tp::kWidth; ++x) EXPECT_EQ(bare.AlphaAt(x, y), image.AlphaAt(x, y)) << x << "," << y;
  }
}

TEST(ImageDataTest, BrokenPicturesFailWithAReasonAndLeaveTheTargetAlone) {
  str bytes, error;
  ASSERT_TRUE(TFile::ReadAll(tp::Write(tp::kRgbaHolePng, "broken_source.png"), bytes));
  const str inputs[] = {"", "not a picture at all", bytes.substr(0, bytes.size() / 2), bytes.substr(0, 40)};
  for (const str& input : inputs) {
    lw::TImageData image(2, 2);
    error.clear();
    EXPECT_FALSE(lw::TImageData::Decode(input, image, &error)) << input.size();
    EXPECT_FALSE(error.empty()) << input.size();
    EXPECT_EQ(image.m_iWidth, 2);
    EXPECT_EQ(image.m_vPixels.size(), 16u);
  }
}

// An opaque picture whose pixels are not wanted needs its size alone: a PNG opaque by its form (RGB, no transparent
// colour) gives it from its header, without its pixels being decoded, even when they are cut short; one whose
// pixels must be looked at to know (RGBA) is decoded as ever, and so fails when cut.
TEST(ImageDataTest, APngOpaqueByItsFormGivesItsSizeFromItsChunksAndACutOneIsRefused) {
  struct Case {
    tp::EForm eForm;
    const char* file;
    bool bFromHeader;
  };
  const Case cases[] = {
      {tp::kRgbPng, "header_rgb.png", true},
      {tp::kRgbaOpaquePng, "header_rgba_opaque.png", false},
      {tp::kPaletteKeyPng, "header_palette_key.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    str bytes, error;
    ASSERT_TRUE(TFile::ReadAll(tp::Write(c.eForm, c.file), bytes));
    lw::TImageData bare;
    ASSERT_TRUE(lw::TImageData::Decode(bytes, bare, &error, false)) << error;
    EXPECT_EQ(bare.m_iWidth, tp::kWidth);
    EXPECT_EQ(bare.m_iHeight, tp::kHeight);
    if (c.bFromHeader) {
      EXPECT_TRUE(bare.m_bOpaque);
      EXPECT_FALSE(bare.HasPixels());
    }
    // Cut in the middle of its pixels' data (the chunks before them whole): refused whether its pixels are wanted
    // or not.
    const size_t uData = bytes.find("IDAT");
    ASSERT_NE(uData, str::npos);
    const str cut = bytes.substr(0, uData + 4 + (bytes.size() - uData - 4) / 2);
    lw::TImageData header;
    EXPECT_FALSE(lw::TImageData::Decode(cut, header, &error, false));
    lw::TImageData whole;
    EXPECT_FALSE(lw::TImageData::Decode(cut, whole, &error, true));
  }
}

namespace {
int s_iReleased = 0;
void CountRelease(void* p) {
  ++s_iReleased;
  std::free(p);
}
} // namespace

TEST(ImageDataTest, PixelBuffersOwnTheirBytesWhetherMadeOrTakenOver) {
  s_iReleased = 0;
  {
    auto* bytes = static_cast<uint8_t*>(std::malloc(8));
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(i);
    lw::TPixelBuffer adopted = lw::TPixelBuffer::Adopt(bytes, 8, &CountRelease, bytes);
    EXPECT_EQ(adopted.data(), bytes);

    // A copy has bytes of its own.
    lw::TPixelBuffer copy = adopted;
    EXPECT_NE(copy.data(), adopted.data());
    EXPECT_EQ(copy, adopted);
    copy[3] = 99;
    EXPECT_EQ(adopted[3], 3);
    EXPECT_NE(copy, adopted);

    // A move hands the bytes over, and the release with them.
    lw::TPixelBuffer moved = std::move(adopted);
    EXPECT_TRUE(adopted.empty());
    EXPECT_EQ(moved.data(), bytes);
    moved = lw::TPixelBuffer(4);
    EXPECT_EQ(s_iReleased, 1);
    EXPECT_EQ(moved, lw::TPixelBuffer(4));
    EXPECT_EQ(moved[0], 0);
  }
  EXPECT_EQ(s_iReleased, 1);
}
