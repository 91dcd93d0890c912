// A picture too large to copy to the device within a frame is kept in bands of rows, made a band at a time: drawn,
// every part of it shows the very texels of the picture, whether a frame lies in one band or crosses several, drawn
// one by one or in a run, upright or mirrored, on SDL's software renderer and on the renderer a window gets (on the
// offscreen video driver, Mesa's GL), and whether its copy was made in one call or a part at a time. A smaller
// picture kept as one texture is copied a part at a time too, and drawn only whole.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/ClearRunImage.h"
#include "sdk/gfx/TTexture.h"

namespace {

const int kCanvas = 160;
const int kSide = 2048;  // a villager sheet's size

// Every texel tells its place: red and green the column and row within 256, blue which block of 256 they lie in.
lw::TImageData MakeSheet() {
  lw::TImageData image(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &image.m_vPixels[(static_cast<size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 3));
      p[3] = 255;
    }
  image.m_bOpaque = true;
  return image;
}

const lw::TImageData& Sheet() {
  static const lw::TImageData s_Image = MakeSheet();
  return s_Image;
}

struct Canvas {
  SDL_Surface* m_pSurface = nullptr;  // the software renderer's
  SDL_Window* m_pWindow = nullptr;    // the GL renderer's
  SDL_Renderer* m_pRenderer = nullptr;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
  std::vector<uint8_t> m_vPixels;

  ~Canvas() {
    if (m_pDevice) m_pDevice->Close();
    m_pDevice.reset();
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pSurface) SDL_FreeSurface(m_pSurface);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
  }

  void Clear() {
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderClear(m_pRenderer);
  }

  // What was drawn, read back as RGBA rows.
  void Read() {
    SDL_RenderFlush(m_pRenderer);
    m_vPixels.assign(static_cast<size_t>(kCanvas) * kCanvas * 4, 0);
    SDL_Rect all = {0, 0, kCanvas, kCanvas};
    ASSERT_EQ(SDL_RenderReadPixels(m_pRenderer, &all, SDL_PIXELFORMAT_RGBA32, m_vPixels.data(), kCanvas * 4), 0)
        << SDL_GetError();
  }

  const uint8_t* At(int x, int y) const { return &m_vPixels[(static_cast<size_t>(y) * kCanvas + x) * 4]; }
};

class SdlBandedTextureTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
    m_bVideo = true;
    m_pCanvas = std::make_unique<Canvas>();
    if (GetParam()) {
      m_pCanvas->m_pWindow = SDL_CreateWindow("bands", 0, 0, kCanvas, kCanvas, SDL_WINDOW_HIDDEN);
      if (m_pCanvas->m_pWindow) {
        m_pCanvas->m_pRenderer = SDL_CreateRenderer(m_pCanvas->m_pWindow, -1, SDL_RENDERER_ACCELERATED);
      }
      if (!m_pCanvas->m_pRenderer) GTEST_SKIP() << "no renderer of a graphics driver here: " << SDL_GetError();
    } else {
      m_pCanvas->m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, kCanvas, kCanvas, 32, SDL_PIXELFORMAT_RGBA32);
      m_pCanvas->m_pRenderer = SDL_CreateSoftwareRenderer(m_pCanvas->m_pSurface);
      ASSERT_TRUE(m_pCanvas->m_pRenderer) << SDL_GetError();
    }
    m_pCanvas->m_pDevice = std::make_unique<lw::SdlRenderDevice>(m_pCanvas->m_pRenderer);
    m_pCanvas->m_pDevice->SetFilteringMode(0);
  }

  void TearDown() override {
    m_pCanvas.reset();
    if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  lw::SdlRenderDevice& Device() { return *m_pCanvas->m_pDevice; }

  bool m_bVideo = false;
  std::unique_ptr<Canvas> m_pCanvas;
};

// The sheet's rectangle drawn at one texel a pixel at (kAt, kAt), mirrored left to right or not.
const int kAt = 5;
lw::TQuad Placed(lw::TexHandle hTexture, const SDL_Rect& source, bool bMirrored) {
  lw::TQuad quad;
  quad.m_hTexture = hTexture;
  quad.m_Source = lw::TRectF(static_cast<float>(source.x), static_cast<float>(source.y), static_cast<float>(source.w),
                             static_cast<float>(source.h));
  const float fLeft = kAt, fRight = static_cast<float>(kAt + source.w);
  const float fTop = kAt, fBottom = static_cast<float>(kAt + source.h);
  const float fFrom = bMirrored ? fRight : fLeft, fTo = bMirrored ? fLeft : fRight;
  quad.m_vCorners[0] = TVec2(fFrom, fTop);
  quad.m_vCorners[1] = TVec2(fTo, fTop);
  quad.m_vCorners[2] = TVec2(fTo, fBottom);
  quad.m_vCorners[3] = TVec2(fFrom, fBottom);
  return quad;
}

struct Case {
  const char* what;
  SDL_Rect source;
};

const Case kCases[] = {
    {"a frame inside one band", {256, 128, 128, 128}},
    {"a rectangle across one band's edge", {100, 60, 150, 150}},
    {"a rectangle across three bands", {1890, 120, 150, 140}},
    {"the picture's last rows", {0, 1950, 150, 98}},
};

// Counts the pixels of the canvas where the rectangle landed that do not show their texel, and those around it
// that were drawn on.
void CountWrong(const Canvas& canvas, const SDL_Rect& source, bool bMirrored, int& iWrong, int& iStray) {
  iWrong = iStray = 0;
  const lw::TImageData& sheet = Sheet();
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x) {
      const uint8_t* p = canvas.At(x, y);
      const int i = x - kAt, j = y - kAt;
      if (i < 0 || j < 0 || i >= source.w || j >= source.h) {
        if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++iStray;
        continue;
      }
      const int u = source.x + (bMirrored ? source.w - 1 - i : i), v = source.y + j;
      const uint8_t* q = &sheet.m_vPixels[(static_cast<size_t>(v) * kSide + u) * 4];
      if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++iWrong;
    }
}

TEST_P(SdlBandedTextureTest, EveryPartOfALargePictureShowsItsOwnTexelsWhereverItsBandsMeet) {
  lw::SdlRenderDevice& device = Device();
  const lw::TexHandle hWhole = device.CreateTexture(Sheet(), "whole");
  ASSERT_NE(hWhole, 0u);
  // The same picture, its copy made a part a call: each call adds at most a band of a mebibyte, so a 16 MiB
  // picture takes sixteen or more.
  lw::TexHandle hParts = 0;
  int iCalls = 1;
  while (!device.CopyTexturePart(hParts, Sheet(), "parts")) {
    ASSERT_NE(hParts, 0u);
    ++iCalls;
    ASSERT_LE(iCalls, kSide);
  }
  ASSERT_NE(hParts, 0u);
  EXPECT_GE(iCalls, 16);
  // Kept in bands: no single SDL texture stands for it.
  EXPECT_EQ(device.GetSdlTexture(hWhole), nullptr);
  for (lw::TexHandle hTexture : {hWhole, hParts}) {
    for (const Case& c : kCases) {
      for (bool bMirrored : {false, true}) {
        for (bool bRun : {false, true}) {
          SCOPED_TRACE(testing::Message() << c.what << (bMirrored ? ", mirrored" : "") << (bRun ? ", in a run" : "")
                                          << (hTexture == hParts ? ", made a part at a time" : ""));
          m_pCanvas->Clear();
          const lw::TQuad quad = Placed(hTexture, c.source, bMirrored);
          if (bRun) {
            // The run's other quads lie off the canvas: they cross bands in between.
            lw::TQuad before = Placed(hTexture, {0, 0, 64, 400}, false), after = before;
            for (TVec2& corner : before.m_vCorners) corner.x -= 500.f;
            for (TVec2& corner : after.m_vCorners) corner.y += 500.f;
            const lw::TQuad run[3] = {before, quad, after};
            device.DrawQuads(run, 3);
          } else {
            device.DrawQuad(quad);
          }
          m_pCanvas->Read();
          int iWrong = 0, iStray = 0;
          CountWrong(*m_pCanvas, c.source, bMirrored, iWrong, iStray);
          EXPECT_EQ(iWrong, 0);
          EXPECT_EQ(iStray, 0);
        }
      }
    }
  }
  device.DestroyTexture(hWhole);
  device.DestroyTexture(hParts);
}

TEST_P(SdlBandedTextureTest, APictureTakenAPartAtATimeIsWholeBeforeItIsDrawnAndSmallOnesTakeOnePart) {
  lw::SdlRenderDevice& device = Device();
  // A texture begun and drawn before its copy is whole: GetHandle finishes the copy first.
  auto pSheet = TTexture::FromImage(Sheet(), "sheet");
  EXPECT_FALSE(pSheet->CopyPartToDevice(&device));
  EXPECT_FALSE(pSheet->CopyPartToDevice(&device));
  const lw::TexHandle hSheet = pSheet->GetHandle(&device);
  ASSERT_NE(hSheet, 0u);
  EXPECT_TRUE(pSheet->CopyPartToDevice(&device));
  EXPECT_EQ(pSheet->GetHandle(&device), hSheet);
  m_pCanvas->Clear();
  const SDL_Rect source = {1000, 1000, 150, 150};
  device.DrawQuad(Placed(hSheet, source, false));
  m_pCanvas->Read();
  int iWrong = 0, iStray = 0;
  CountWrong(*m_pCanvas, source, false, iWrong, iStray);
  EXPECT_EQ(iWrong, 0);
  EXPECT_EQ(iStray, 0);
  // A picture of a map tile's size is one texture, made in one part.
  lw::TImageData tile(512, 512);
  auto pTile = TTexture::FromImage(tile, "tile");
  EXPECT_TRUE(pTile->CopyPartToDevice(&device));
  EXPECT_NE(device.GetSdlTexture(pTile->GetHandle(&device)), nullptr);
}

// A picture of a few mebibytes is one texture, yet its copy made a part at a time adds at most a mebibyte of rows a
// call: a loading's frame no longer holds a whole copy of it. Drawn from before it is whole (GetHandle with a source,
// as the draws do), its copy is made whole first, every row in its place. A loading's part for a quad
// (CopyPartFor) copies such a picture a part at a time, and of a picture kept in bands only those the quad wants.
TEST_P(SdlBandedTextureTest, APictureKeptWholeIsCopiedAMebibyteACallAndDrawnOnlyWhole) {
  lw::SdlRenderDevice& device = Device();
  // The sheet's first 384 rows: 3 MiB, under the size kept in bands.
  const int kRows = 384;
  lw::TImageData strip(kSide, kRows);
  std::copy(Sheet().m_vPixels.begin(), Sheet().m_vPixels.begin() + static_cast<ptrdiff_t>(strip.m_vPixels.size()),
            strip.m_vPixels.begin());
  strip.m_bOpaque = true;
  const size_t uBefore = device.GetSdlTextureCount();
  lw::TexHandle hParts = 0;
  int iCalls = 1;
  while (!device.CopyTexturePart(hParts, strip, "parts")) {
    ASSERT_NE(hParts, 0u);
    ASSERT_LE(++iCalls, kRows);
  }
  EXPECT_EQ(iCalls, 3);
  ASSERT_NE(device.GetSdlTexture(hParts), nullptr);
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore + 1);
  // Across the edges of the parts, and the last rows.
  const SDL_Rect kSources[] = {{300, 100, 150, 150}, {1900, 200, 140, 120}, {0, kRows - 30, 150, 30}};
  struct Way {
    const char* what;
    bool bPartFirst;
  };
  for (const Way& way : {Way{"made a part at a time", false}, Way{"drawn after a first part", true}}) {
    SCOPED_TRACE(way.what);
    auto pStrip = TTexture::FromImage(strip, "strip");
    lw::TexHandle hTexture = hParts;
    if (way.bPartFirst) {
      EXPECT_FALSE(pStrip->CopyPartFor(&device, lw::TRectF(0.f, 0.f, 64.f, 64.f)));
      EXPECT_FALSE(pStrip->IsOnDevice(&device));
      hTexture = pStrip->GetHandle(&device, lw::TRectF(0.f, 0.f, 64.f, 64.f));
      ASSERT_NE(hTexture, 0u);
      EXPECT_TRUE(pStrip->IsOnDevice(&device));
      EXPECT_TRUE(pStrip->CopyPartFor(&device, lw::TRectF(0.f, 0.f, 64.f, 64.f)));
    }
    for (const SDL_Rect& source : kSources) {
      m_pCanvas->Clear();
      device.DrawQuad(Placed(hTexture, source, false));
      m_pCanvas->Read();
      int iWrong = 0, iStray = 0;
      CountWrong(*m_pCanvas, source, false, iWrong, iStray);
      EXPECT_EQ(iWrong, 0) << source.x << ", " << source.y;
      EXPECT_EQ(iStray, 0) << source.x << ", " << source.y;
    }
  }
  // A picture of a mebibyte or less is made in one call.
  lw::TImageData tile(512, 512);
  lw::TexHandle hTile = 0;
  EXPECT_TRUE(device.CopyTexturePart(hTile, tile, "tile"));
  EXPECT_NE(device.GetSdlTexture(hTile), nullptr);
  device.DestroyTexture(hTile);
  // A quad of a sheet kept in bands wants its own band alone.
  auto pSheet = TTexture::FromImage(Sheet(), "sheet");
  const size_t uBeforeSheet = device.GetSdlTextureCount();
  EXPECT_TRUE(pSheet->CopyPartFor(&device, lw::TRectF(256.f, 128.f, 128.f, 128.f)));
  EXPECT_EQ(device.GetSdlTextureCount() - uBeforeSheet, 1u);
  EXPECT_FALSE(pSheet->IsOnDevice(&device));
  pSheet.reset();
  device.DestroyTexture(hParts);
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore);
}

// Drawn as its parts are wanted, a large picture makes only the bands a quad draws from, each band's rows shown as
// a copy made whole shows them; made whole afterwards, it has every band once.
TEST_P(SdlBandedTextureTest, APictureCopiedAsItIsDrawnMakesOnlyTheBandsDrawnFromAndShowsTheirTexels) {
  lw::SdlRenderDevice& device = Device();
  // 128-row bands of the 2048 x 2048 sheet: sixteen of them.
  struct Source {
    const char* what;
    lw::TRectF source;
    size_t uBands;
    bool bDrawn;
  };
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Source kSources[] = {
      {"a frame inside one band", {256.f, 128.f, 128.f, 128.f}, 1, true},
      {"a rectangle across one band's edge", {100.f, 60.f, 150.f, 150.f}, 2, true},
      {"a rectangle across three bands", {1890.f, 120.f, 150.f, 140.f}, 3, true},
      {"the picture's last rows", {0.f, 1950.f, 150.f, 98.f}, 1, true},
      {"a rectangle ending on a band's edge", {0.f, 256.f, 64.f, 128.f}, 1, true},
      {"rows above the picture (drawn from its first band)", {0.f, -50.f, 64.f, 20.f}, 1, false},
      {"rows below the picture (drawn from its last band)", {0.f, 3000.f, 64.f, 20.f}, 1, false},
      {"no rows at all", {0.f, 300.f, 64.f, 0.f}, 0, false},
      {"rows that are no number", {0.f, kNaN, 64.f, 20.f}, 16, false},
  };
  const size_t uBefore = device.GetSdlTextureCount();
  for (const Source& c : kSources) {
    SCOPED_TRACE(c.what);
    auto pSheet = TTexture::FromImage(Sheet(), "sheet");
    const lw::TexHandle hSheet = pSheet->GetHandle(&device, c.source);
    ASSERT_NE(hSheet, 0u);
    EXPECT_EQ(device.GetSdlTextureCount() - uBefore, c.uBands);
    EXPECT_EQ(pSheet->IsOnDevice(&device), c.uBands == 16);
    // Drawn again, nothing more is made.
    EXPECT_EQ(pSheet->GetHandle(&device, c.source), hSheet);
    EXPECT_EQ(device.GetSdlTextureCount() - uBefore, c.uBands);
    if (c.bDrawn) {
      const SDL_Rect source = {static_cast<int>(c.source.x), static_cast<int>(c.source.y),
                               static_cast<int>(c.source.w), static_cast<int>(c.source.h)};
      for (bool bMirrored : {false, true}) {
        m_pCanvas->Clear();
        device.DrawQuad(Placed(hSheet, source, bMirrored));
        m_pCanvas->Read();
        int iWrong = 0, iStray = 0;
        CountWrong(*m_pCanvas, source, bMirrored, iWrong, iStray);
        EXPECT_EQ(iWrong, 0) << (bMirrored ? "mirrored" : "");
        EXPECT_EQ(iStray, 0) << (bMirrored ? "mirrored" : "");
      }
    }
    // The rest is made a part at a time, the handle kept.
    int iParts = 0;
    while (!pSheet->CopyPartToDevice(&device)) ASSERT_LE(++iParts, 16);
    EXPECT_EQ(pSheet->GetHandle(&device), hSheet);
    EXPECT_TRUE(pSheet->IsOnDevice(&device));
    EXPECT_EQ(device.GetSdlTextureCount() - uBefore, 16u);
  }
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore);
}

// A sheet kept as its file with clear runs (the villagers' sheets) has each band's rows written out for its copy,
// into memory that held the band before: drawn, every part shows the very pixels of the same sheet held whole, its
// clear runs as clear as they are there, whether the copy was made at once, a part at a time or as it is drawn.
TEST_P(SdlBandedTextureTest, ASheetKeptWithItsClearRunsShowsThePixelsOfTheSheetHeldWhole) {
  lw::SdlRenderDevice& device = Device();
  // The sheet with clear blocks in a checker of 48 texels, across the bands' edges, and a figure of alpha 0 with a
  // colour (given, not clear).
  lw::TImageData whole(kSide, kSide);
  std::copy(Sheet().m_vPixels.begin(), Sheet().m_vPixels.end(), whole.m_vPixels.begin());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &whole.m_vPixels[(static_cast<size_t>(y) * kSide + x) * 4];
      if ((x / 48 + y / 48) % 2 == 0) p[0] = p[1] = p[2] = p[3] = 0;
      if (x % 48 == 7) p[3] = 0;
    }
  lw::TImageData runs;
  str sError;
  ASSERT_TRUE(lw::TImageData::Decode(lw::ClearRunImage::Encode(whole.m_vPixels.data(), kSide, kSide), runs, &sError))
      << sError;
  ASSERT_TRUE(runs.m_pRuns && runs.m_vPixels.empty());
  const SDL_Rect kSources[] = {{256, 128, 128, 128}, {100, 60, 150, 150}, {1890, 120, 150, 140}, {0, 1950, 150, 98}};
  for (int iWay = 0; iWay < 3; ++iWay) {
    SCOPED_TRACE(iWay == 0 ? "made at once" : iWay == 1 ? "made a part at a time" : "made as it is drawn");
    lw::TexHandle hWhole = device.CreateTexture(whole, "whole"), hRuns = 0;
    if (iWay == 0) hRuns = device.CreateTexture(runs, "runs");
    if (iWay == 1) {
      while (!device.CopyTexturePart(hRuns, runs, "runs")) ASSERT_NE(hRuns, 0u);
    }
    for (const SDL_Rect& source : kSources) {
      if (iWay == 2) {
        device.CopyTextureFor(hRuns, runs,
                              lw::TRectF(static_cast<float>(source.x), static_cast<float>(source.y),
                                         static_cast<float>(source.w), static_cast<float>(source.h)),
                              "runs");
      }
      ASSERT_NE(hRuns, 0u);
      for (bool bMirrored : {false, true}) {
        m_pCanvas->Clear();
        device.DrawQuad(Placed(hWhole, source, bMirrored));
        m_pCanvas->Read();
        const std::vector<uint8_t> vWhole = m_pCanvas->m_vPixels;
        m_pCanvas->Clear();
        device.DrawQuad(Placed(hRuns, source, bMirrored));
        m_pCanvas->Read();
        EXPECT_EQ(m_pCanvas->m_vPixels, vWhole) << source.x << ", " << source.y << (bMirrored ? ", mirrored" : "");
      }
    }
    device.DestroyTexture(hWhole);
    device.DestroyTexture(hRuns);
  }
}

// A picture let go while some of its bands are still to make frees those made, and nothing is left behind.
TEST_P(SdlBandedTextureTest, APictureLetGoBeforeItsBandsAreAllMadeLeavesNoTextureBehind) {
  lw::SdlRenderDevice& device = Device();
  const size_t uBefore = device.GetSdlTextureCount();
  const lw::TRectF kSources[] = {{0.f, 300.f, 64.f, 0.f}, {0.f, 120.f, 64.f, 20.f}, {0.f, 1000.f, 64.f, 600.f}};
  for (const lw::TRectF& source : kSources) {
    auto pSheet = TTexture::FromImage(Sheet(), "sheet");
    ASSERT_NE(pSheet->GetHandle(&device, source), 0u);
    EXPECT_FALSE(pSheet->CopyPartToDevice(&device));
    pSheet.reset();
    EXPECT_EQ(device.GetSdlTextureCount(), uBefore) << source.y;
  }
  // The same through the device itself; the handles freed are the ones the next picture gets.
  lw::TexHandle hSheet = 0;
  EXPECT_FALSE(device.CopyTextureFor(hSheet, Sheet(), lw::TRectF(0.f, 500.f, 8.f, 300.f), "sheet"));
  ASSERT_NE(hSheet, 0u);
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore + 4);
  device.DestroyTexture(hSheet);
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore);
  lw::TexHandle hAgain = 0;
  EXPECT_FALSE(device.CopyTextureFor(hAgain, Sheet(), lw::TRectF(0.f, 500.f, 8.f, 300.f), "sheet"));
  EXPECT_EQ(hAgain, hSheet);
  device.DestroyTexture(hAgain);
  EXPECT_EQ(device.GetSdlTextureCount(), uBefore);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlBandedTextureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "GL" : "Software"; });

} // namespace
