// Turned, mirrored and sheared pictures drawn for real by SDL's software renderer through our device: each part of
// the picture lands where the sprite's transform puts it, and turned pictures keep the nearest texel's colour as the
// renderer's triangles gave them before they went through its own turned copy.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <memory>

#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/backend/QuarterPicture.h"

namespace {

const int kCanvas = 160;
using quarter_picture::kQuarters;
using quarter_picture::QuarterAt;
using quarter_picture::ScaledThenTurned;
const int kPictureW = quarter_picture::kWidth;
const int kPictureH = quarter_picture::kHeight;

class SdlRenderDeviceTest : public ::testing::Test {
 protected:
  SdlRenderDeviceTest()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, kCanvas, kCanvas, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_pDevice(std::make_unique<lw::SdlRenderDevice>(m_pRenderer)),
        m_pFront(std::make_unique<TRenderer>(m_pDevice.get())),
        m_pTexture(quarter_picture::Make()) {}
  ~SdlRenderDeviceTest() override {
    m_pTexture.reset();
    m_pFront.reset();
    m_pDevice->Close();
    m_pDevice.reset();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }

  // The picture centred on the canvas under matrix (its translation aside), drawn with smooth filtering.
  void Draw(const TMat3& matrix) {
    SDL_FillRect(m_pSurface, nullptr, 0);
    auto pSprite = TSprite::Create(0, m_pTexture);
    pSprite->GetMatrix() = matrix;
    pSprite->SetPosition(kCanvas / 2.f, kCanvas / 2.f);
    m_Matrix = pSprite->GetMatrix();
    m_pFront->SetFilteringMode(1);
    pSprite->Draw(TDrawSpec(), -1);
    SDL_RenderFlush(m_pRenderer);
  }

  const uint8_t* Pixel(int x, int y) const {
    return static_cast<const uint8_t*>(m_pSurface->pixels) + y * m_pSurface->pitch + x * 4;
  }

  // Where the last drawing put the picture's point (u, v), in its own pixels.
  TVec2 OnCanvas(float u, float v) const { return m_Matrix.Transform(TVec2(u - kPictureW / 2.f, v - kPictureH / 2.f)); }

  // How many canvas pixels whose place in the picture lies at least fMargin pixels inside a quarter (or outside
  // the picture) do not show that quarter's colour exactly (or were drawn over), and how many were looked at; and
  // how many pixels anywhere show a colour of none of the quarters (a blend of texels, or of the picture's edge).
  void CountMisplaced(float fMargin, int& iWrong, int& iSeen, int& iBlended) const {
    TMat3 inverse;
    ASSERT_TRUE(m_Matrix.Invert(inverse));
    iWrong = iSeen = iBlended = 0;
    for (int y = 0; y < kCanvas; ++y)
      for (int x = 0; x < kCanvas; ++x) {
        TVec2 local = inverse.Transform(TVec2(x + 0.5f, y + 0.5f));
        const float u = local.x + kPictureW / 2.f, v = local.y + kPictureH / 2.f;
        const float fFromEdge = std::min({u, v, kPictureW - u, kPictureH - v});
        const float fFromSplit = std::min(std::fabs(u - kPictureW / 2.f), std::fabs(v - kPictureH / 2.f));
        const uint8_t* p = Pixel(x, y);
        bool bKnown = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
        for (const uint8_t* c : kQuarters) bKnown = bKnown || (p[0] == c[0] && p[1] == c[1] && p[2] == c[2] && p[3] == 255);
        if (!bKnown) ++iBlended;
        if (fFromEdge <= -fMargin) {
          ++iSeen;
          if (p[3] != 0) ++iWrong;
        } else if (fFromEdge >= fMargin && fFromSplit >= fMargin) {
          ++iSeen;
          const uint8_t* c = kQuarters[QuarterAt(u, v)];
          if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2] || p[3] != 255) ++iWrong;
        }
      }
  }

  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
  std::unique_ptr<TRenderer> m_pFront;
  std::shared_ptr<TTexture> m_pTexture;
  TMat3 m_Matrix;
};

} // namespace

TEST_F(SdlRenderDeviceTest, EveryPartOfATurnedPictureLandsWhereItsTransformPutsIt) {
  struct Case {
    const char* name;
    TMat3 matrix;
  };
  TMat3 sheared;
  sheared.m[1][0] = 0.6f;  // x grows with y: no rectangle any more, triangles draw it
  const Case cases[] = {
      {"turned 30 degrees", ScaledThenTurned(1.f, 1.f, 30.0)},
      {"turned 135 degrees", ScaledThenTurned(1.f, 1.f, 135.0)},
      {"a quarter turn", ScaledThenTurned(1.f, 1.f, 90.0)},
      {"mirrored and turned 250 degrees", ScaledThenTurned(-1.f, 1.f, 250.0)},
      {"flipped upside down and turned 20 degrees", ScaledThenTurned(1.f, -1.f, 20.0)},
      {"stretched unevenly then turned 60 degrees", ScaledThenTurned(2.f, 1.5f, 60.0)},
      {"upright and mirrored both ways", ScaledThenTurned(-1.f, -1.f, 0.0)},
      {"sheared", sheared},
  };
  for (const Case& c : cases) {
    Draw(c.matrix);
    // The middle of each quarter, by name, so that a failure says which part went astray.
    for (int q = 0; q < 4; ++q) {
      const float u = (q % 2) ? kPictureW * 0.75f : kPictureW * 0.25f, v = (q / 2) ? kPictureH * 0.75f : kPictureH * 0.25f;
      const TVec2 at = OnCanvas(u, v);
      const uint8_t* p = Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
      EXPECT_EQ(p[0], kQuarters[q][0]) << c.name << ", quarter " << q;
      EXPECT_EQ(p[1], kQuarters[q][1]) << c.name << ", quarter " << q;
      EXPECT_EQ(p[2], kQuarters[q][2]) << c.name << ", quarter " << q;
    }
    // Every pixel two texels or more from an edge or a split: the exact colour of its quarter, and nothing drawn
    // outside. Anywhere, the nearest texel's colour, never a blend, although the filtering is smooth.
    int iWrong = 0, iSeen = 0, iBlended = 0;
    CountMisplaced(2.f, iWrong, iSeen, iBlended);
    EXPECT_GT(iSeen, 1000) << c.name;
    EXPECT_EQ(iWrong, 0) << c.name;
    EXPECT_EQ(iBlended, 0) << c.name;
  }
}
