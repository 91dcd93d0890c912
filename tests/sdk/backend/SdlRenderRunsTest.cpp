// Quads collected into runs and drawn with one SDL_RenderGeometry a run give the very pixels of the same quads
// drawn with a call each, on the renderer a window gets (on the offscreen video driver, Mesa's GL): the same places,
// turns, mirrors, colours, alpha, blends, clips, filtering and order, and a texture freed while its quads wait in
// a run still shows its own picture. An opaque picture drawn at full alpha is copied without blending, with the
// very pixels blending gives; drawn faded, added, or with a single texel not opaque, it is blended as before.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/backend/QuarterPicture.h"

namespace {

const int kWidth = 320;
const int kHeight = 240;

// A picture whose every texel differs from its neighbours, with an alpha ramp, so that a texel out of place, a
// colour or an alpha applied twice or not at all shows.
std::shared_ptr<TTexture> MakePicture(int iWidth, int iHeight, int iSeed) {
  lw::TImageData image(iWidth, iHeight);
  for (int y = 0; y < iHeight; ++y)
    for (int x = 0; x < iWidth; ++x) {
      uint8_t* p = &image.m_vPixels[static_cast<size_t>(y * iWidth + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / iWidth);
      p[1] = static_cast<uint8_t>(y * 255 / iHeight);
      p[2] = static_cast<uint8_t>(60 * iSeed + (x ^ y) * 7);
      p[3] = static_cast<uint8_t>(x < 2 ? 0 : 120 + (x + y) * 135 / (iWidth + iHeight));
    }
  return TTexture::FromImage(image, "picture");
}

// A picture with no texel to see through, as the decoder tells it; bHole makes one texel of it see-through (the
// decoder then says it is not opaque).
lw::TImageData MakeOpaqueImage(int iWidth, int iHeight, int iSeed, bool bHole = false) {
  lw::TImageData image(iWidth, iHeight);
  for (int y = 0; y < iHeight; ++y)
    for (int x = 0; x < iWidth; ++x) {
      uint8_t* p = &image.m_vPixels[static_cast<size_t>(y * iWidth + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / iWidth + 40 * iSeed);
      p[1] = static_cast<uint8_t>(y * 255 / iHeight);
      p[2] = static_cast<uint8_t>(90 * iSeed + (x ^ y) * 5);
      p[3] = 255;
    }
  image.m_bOpaque = !bHole;
  if (bHole) image.m_vPixels[static_cast<size_t>((iHeight / 2) * iWidth + iWidth / 2) * 4 + 3] = 0;
  return image;
}

using quarter_picture::ScaledThenTurned;

class SdlRenderRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video here: " << SDL_GetError();
    m_bVideo = true;
    m_pWindow = SDL_CreateWindow("runs", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (m_pWindow) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!m_pRenderer) GTEST_SKIP() << "no renderer of a graphics driver here: " << SDL_GetError();
    m_pDevice = std::make_unique<lw::SdlRenderDevice>(m_pRenderer);
    if (!m_pDevice->DrawsRuns()) GTEST_SKIP() << "this renderer draws quads one by one";
    m_pFront = std::make_unique<TRenderer>(m_pDevice.get());
    m_vPictures = {MakePicture(32, 24, 0), MakePicture(20, 20, 1), MakePicture(48, 16, 2)};
  }

  void TearDown() override {
    m_vPictures.clear();
    m_pFront.reset();
    if (m_pDevice) m_pDevice->Close();
    m_pDevice.reset();
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
    if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The tree as the game builds it (a camera, a root, the pictures under it): runs of one picture, pictures
  // alternating, every kind of turn and mirror, scales, alpha, additive blending and layers that reorder them.
  std::shared_ptr<TSprite> BuildScene() {
    auto camera = TSprite::Create();
    auto root = TSprite::Create();
    camera->AddChild(root);
    for (int i = 0; i < 60; ++i) {
      const size_t uPicture = static_cast<size_t>(i < 20 ? 0 : (i < 40 ? (i / 3) % 3 : i % 3));
      auto s = TSprite::Create(i % 7 == 0 ? -1 : i % 4, m_vPictures[uPicture]);
      s->GetMatrix() =
          ScaledThenTurned(i % 6 == 1 ? -1.3f : 1.f, i % 9 == 2 ? -0.75f : 1.f, i % 5 == 0 ? 0.0 : i * 23.0);
      s->SetPosition(static_cast<float>(20 + (i * 53) % (kWidth - 40)) + 0.25f * (i % 3),
                     static_cast<float>(20 + (i * 37) % (kHeight - 40)));
      if (i % 4 == 3) s->SetAlpha(0.55f);
      if (i % 11 == 5) s->SetBlend(lw::EBlend::kAdd);
      root->AddChild(s);
    }
    return camera;
  }

  std::vector<uint8_t> ReadScreen() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    EXPECT_EQ(SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4), 0)
        << SDL_GetError();
    return pixels;
  }

  // What fnDraw draws, first with every quad drawn with a call of its own, then in runs.
  template <class Fn>
  void DrawBothWays(Fn fnDraw, std::vector<uint8_t>& oneByOne, std::vector<uint8_t>& inRuns) {
    for (bool bRuns : {false, true}) {
      m_pDevice->SetRunsAllowed(bRuns);
      Clear();
      fnDraw();
      TRenderer::FlushAll();
      (bRuns ? inRuns : oneByOne) = ReadScreen();
    }
  }

  void Clear() {
    SDL_SetRenderDrawColor(m_pRenderer, 10, 20, 30, 255);
    SDL_RenderClear(m_pRenderer);
  }

  // How many pixels differ, with the first one in the message.
  static int CountDifferent(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, str& sFirst) {
    int iDifferent = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2] && a[i + 3] == b[i + 3]) continue;
      if (iDifferent++ == 0)
        sFirst = lw::Format("first at (%d, %d): %d %d %d %d against %d %d %d %d", static_cast<int>(i / 4) % kWidth,
                            static_cast<int>(i / 4) / kWidth, a[i], a[i + 1], a[i + 2], a[i + 3], b[i], b[i + 1],
                            b[i + 2], b[i + 3]);
    }
    return iDifferent;
  }

  bool m_bVideo = false;
  SDL_Window* m_pWindow = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
  std::unique_ptr<TRenderer> m_pFront;
  std::vector<std::shared_ptr<TTexture>> m_vPictures;
};

TEST_F(SdlRenderRunsTest, RunsDrawTheSamePixelsAsQuadsOneByOne) {
  auto camera = BuildScene();
  // The scene whole, smooth; then again through a clip, at the nearest texel, with a filled rectangle between
  // two halves (each of which ends a run).
  auto DrawScene = [&]() {
    m_pFront->SetFilteringMode(1);
    camera->Draw(TDrawSpec(), -1);
    const TRect clip(40, 30, 250, 200);
    m_pFront->SetClip(&clip);
    m_pFront->SetFilteringMode(0);
    TDrawSpec shifted;
    shifted.m_Matrix.SetTranslation(13.f, -7.f);
    camera->Draw(shifted, -1);
    m_pFront->FillRect(TRect(60, 50, 120, 90), TColor(0.9f, 0.2f, 0.1f, 0.5f));
    shifted.m_Matrix.SetTranslation(-21.f, 9.f);
    camera->Draw(shifted, -1);
    m_pFront->SetClip(nullptr);
  };
  std::vector<uint8_t> oneByOne, inRuns;
  DrawBothWays(DrawScene, oneByOne, inRuns);

  str sFirst;
  EXPECT_EQ(CountDifferent(inRuns, oneByOne, sFirst), 0) << sFirst;
  // Something was drawn: the two could not agree on an empty screen by chance.
  const std::vector<uint8_t> background = [&]() {
    Clear();
    return ReadScreen();
  }();
  EXPECT_GT(CountDifferent(inRuns, background, sFirst), kWidth * kHeight / 4);
}

// The triangles put every part of a picture where its transform says, turned, mirrored and stretched: the middle
// of each quarter of a picture of four colours shows that quarter's colour.
TEST_F(SdlRenderRunsTest, EveryPartOfAPictureInARunLandsWhereItsTransformPutsIt) {
  using quarter_picture::kQuarters;
  const int iW = quarter_picture::kWidth, iH = quarter_picture::kHeight;
  auto pPicture = quarter_picture::Make();
  const TMat3 matrices[] = {ScaledThenTurned(1.f, 1.f, 30.0),  ScaledThenTurned(1.f, 1.f, 135.0),
                            ScaledThenTurned(-1.f, 1.f, 250.0), ScaledThenTurned(1.f, -1.f, 20.0),
                            ScaledThenTurned(2.f, 1.5f, 60.0),  ScaledThenTurned(-1.f, -1.f, 0.0)};
  std::vector<std::shared_ptr<TSprite>> vSprites;
  for (size_t i = 0; i < std::size(matrices); ++i) {
    vSprites.push_back(TSprite::Create(0, pPicture));
    vSprites.back()->GetMatrix() = matrices[i];
    vSprites.back()->SetPosition(60.f + 100.f * static_cast<float>(i % 3), 60.f + 120.f * static_cast<float>(i / 3));
  }
  Clear();
  for (const auto& s : vSprites) s->Draw(TDrawSpec(), -1);
  TRenderer::FlushAll();
  const std::vector<uint8_t> screen = ReadScreen();
  for (size_t i = 0; i < vSprites.size(); ++i)
    for (int q = 0; q < 4; ++q) {
      const float u = (q % 2 ? 0.75f : 0.25f) * iW - iW / 2.f, v = (q / 2 ? 0.75f : 0.25f) * iH - iH / 2.f;
      const TVec2 at = vSprites[i]->GetMatrix().Transform(TVec2(u, v));
      const uint8_t* p = &screen[(static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 4];
      EXPECT_EQ(p[0], kQuarters[q][0]) << "sprite " << i << ", quarter " << q;
      EXPECT_EQ(p[1], kQuarters[q][1]) << "sprite " << i << ", quarter " << q;
      EXPECT_EQ(p[2], kQuarters[q][2]) << "sprite " << i << ", quarter " << q;
    }
}

TEST_F(SdlRenderRunsTest, ATextureFreedWhileItsQuadsWaitStillShowsItsOwnPicture) {
  // The freed texture's device slot goes to the next texture made: were its quads still waiting, they would be
  // drawn with the newcomer's picture.
  auto DrawScene = [&]() {
    {
      auto pGone = MakePicture(24, 24, 3);
      for (int i = 0; i < 4; ++i) {
        auto s = TSprite::Create(0, pGone);
        s->SetPosition(40.f + 50.f * i, 60.f);
        s->Draw(TDrawSpec(), -1);
      }
    }
    auto pNewcomer = MakePicture(24, 24, 1);
    auto s = TSprite::Create(0, pNewcomer);
    s->SetPosition(100.f, 160.f);
    s->Draw(TDrawSpec(), -1);
  };
  std::vector<uint8_t> oneByOne, inRuns;
  DrawBothWays(DrawScene, oneByOne, inRuns);
  str sFirst;
  EXPECT_EQ(CountDifferent(inRuns, oneByOne, sFirst), 0) << sFirst;
}

// SDL's GL renderer binds a texture to set its scale mode at once, behind its own record of the texture bound, while
// the draws queued before wait: a picture drawn for the first time must not show in place of the one drawn before it,
// nor a quad left out for lying off the screen give its texture's state to the next.
TEST_F(SdlRenderRunsTest, APictureDrawnForTheFirstTimeShowsInNoOtherPicturesPlace) {
  auto Plain = [](uint8_t r, uint8_t g, uint8_t b) {
    lw::TImageData image(16, 16);
    for (size_t i = 0; i < image.m_vPixels.size(); i += 4) {
      image.m_vPixels[i] = r;
      image.m_vPixels[i + 1] = g;
      image.m_vPixels[i + 2] = b;
      image.m_vPixels[i + 3] = 255;
    }
    return TTexture::FromImage(image, "plain");
  };
  struct Case {
    const char* sWhat;
    TVec2 vNewcomerAt;  // where the picture never drawn before goes
  };
  const Case kCases[] = {{"on the screen", TVec2(200.f, 100.f)}, {"off the screen", TVec2(-400.f, 100.f)}};
  for (const Case& c : kCases)
    for (bool bRuns : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.sWhat << (bRuns ? ", in runs" : ", one by one"));
      m_pDevice->SetRunsAllowed(bRuns);
      auto pRed = Plain(255, 0, 0), pBlue = Plain(0, 0, 255);
      auto red = TSprite::Create(0, pRed), blue = TSprite::Create(0, pBlue);
      red->SetPosition(50.f, 100.f);
      blue->SetPosition(c.vNewcomerAt.x, c.vNewcomerAt.y);
      // Both on the device, red the texture SDL last drew with when the frame starts, blue never drawn.
      ASSERT_NE(pBlue->GetHandle(m_pDevice.get()), 0u);
      Clear();
      red->Draw(TDrawSpec(), -1);
      TRenderer::FlushAll();
      SDL_RenderFlush(m_pRenderer);
      Clear();
      blue->Draw(TDrawSpec(), -1);
      TRenderer::FlushAll();
      red->Draw(TDrawSpec(), -1);
      TRenderer::FlushAll();
      red->SetPosition(100.f, 100.f);
      red->Draw(TDrawSpec(), -1);
      TRenderer::FlushAll();
      const std::vector<uint8_t> screen = ReadScreen();
      for (int x : {50, 100}) {
        const uint8_t* p = &screen[(static_cast<size_t>(100) * kWidth + static_cast<size_t>(x)) * 4];
        EXPECT_EQ(p[0], 255) << "red at " << x;
        EXPECT_EQ(p[2], 0) << "red at " << x;
      }
      if (c.vNewcomerAt.x > 0.f) {
        const uint8_t* p = &screen[(static_cast<size_t>(100) * kWidth + 200) * 4];
        EXPECT_EQ(p[2], 255) << "blue";
      }
    }
}

// Triangles cut to the screen before they reach the driver show the very pixels the driver's own cutting gives:
// pictures across every side and corner of the screen, turned, mirrored, stretched, with alpha, smooth and at the
// nearest texel, in runs and one by one, slivers of them, and those wholly off it drawing nothing.
TEST_F(SdlRenderRunsTest, PicturesAcrossTheScreensEdgesShowTheSamePixelsCutBeforeTheDriver) {
  auto camera = TSprite::Create();
  const TVec2 places[] = {{0.f, 0.f},         {kWidth * 0.5f, -3.f},    {kWidth + 2.f, 0.f},     {kWidth - 5.f, kHeight * 0.4f},
                          {kWidth, kHeight},  {kWidth * 0.3f, kHeight + 6.f}, {-7.f, kHeight - 1.f}, {3.f, kHeight * 0.6f},
                          {-40.f, 50.f},      {kWidth + 60.f, kHeight + 60.f}, {kWidth * 0.5f, kHeight * 0.5f}};
  int i = 0;
  for (const TVec2& at : places) {
    for (int k = 0; k < 3; ++k, ++i) {
      auto s = TSprite::Create(0, m_vPictures[static_cast<size_t>(i) % m_vPictures.size()]);
      s->GetMatrix() = ScaledThenTurned(k == 1 ? -1.5f : 1.f, k == 2 ? 2.f : 1.f, i * 37.0);
      s->SetPosition(at.x + 0.25f * k, at.y + 0.5f * k);
      if (i % 4 == 1) s->SetAlpha(0.6f);
      camera->AddChild(s);
    }
  }
  // Upright slivers a pixel and a half into the screen from each side, of the 32 x 24 picture; and places out of
  // the float range, which reach the driver as they are.
  const TVec2 uprights[] = {{-14.5f, 40.f},     {kWidth + 14.5f, 60.f}, {80.f, -10.5f},       {100.f, kHeight + 10.5f},
                            {HUGE_VALF, 40.f}, {50.f, -HUGE_VALF},     {std::nanf(""), 70.f}};
  for (const TVec2& at : uprights) {
    auto s = TSprite::Create(0, m_vPictures[0]);
    s->SetPosition(at.x, at.y);
    camera->AddChild(s);
  }
  for (int iFiltering : {1, 0})
    for (bool bRuns : {true, false}) {
      SCOPED_TRACE(testing::Message() << (iFiltering ? "smooth" : "nearest") << (bRuns ? ", in runs" : ", one by one"));
      m_pDevice->SetRunsAllowed(bRuns);
      m_pFront->SetFilteringMode(iFiltering);
      std::vector<uint8_t> screens[2];
      for (bool bCuts : {false, true}) {
        m_pDevice->SetCutsAllowed(bCuts);
        Clear();
        camera->Draw(TDrawSpec(), -1);
        TRenderer::FlushAll();
        screens[bCuts] = ReadScreen();
      }
      m_pDevice->SetCutsAllowed(true);
      str sFirst;
      EXPECT_EQ(CountDifferent(screens[1], screens[0], sFirst), 0) << sFirst;
    }
}

// Opaque pictures copied without blending give the pixels blending gives: over see-through pictures and a
// background, turned, scaled, across the screen's edges, faded, added, at both filterings, in runs and one by one,
// on the screen and on a render target (whose alpha a copy also writes).
TEST_F(SdlRenderRunsTest, OpaquePicturesCopiedWithoutBlendingShowTheSamePixels) {
  const std::shared_ptr<TTexture> vOpaque[] = {TTexture::FromImage(MakeOpaqueImage(64, 48, 0), "opaque"),
                                               TTexture::FromImage(MakeOpaqueImage(30, 30, 1), "opaque"),
                                               TTexture::FromImage(MakeOpaqueImage(30, 30, 2, true), "holed")};
  auto camera = TSprite::Create();
  for (int i = 0; i < 40; ++i) {
    const bool bOpaque = i % 3 != 2;
    auto s = TSprite::Create(0, bOpaque ? vOpaque[static_cast<size_t>(i) % 3] : m_vPictures[static_cast<size_t>(i) % 3]);
    s->GetMatrix() = ScaledThenTurned(i % 5 == 1 ? -1.4f : 1.f, i % 7 == 3 ? 1.6f : 1.f, i % 4 == 0 ? 0.0 : i * 29.0);
    s->SetPosition(static_cast<float>(-10 + (i * 67) % (kWidth + 20)) + 0.5f * (i % 2),
                   static_cast<float>(-10 + (i * 41) % (kHeight + 20)));
    if (i % 5 == 4) s->SetAlpha(0.5f);
    if (i % 13 == 7) s->SetBlend(lw::EBlend::kAdd);
    camera->AddChild(s);
  }
  const lw::TexHandle hTarget = m_pDevice->CreateTarget(kWidth, kHeight, "target");
  for (bool bTarget : {false, true}) {
    if (bTarget && hTarget == 0) continue;
    for (int iFiltering : {1, 0}) {
      for (bool bRuns : {true, false}) {
        SCOPED_TRACE(testing::Message() << (bTarget ? "on a target" : "on the screen") << (iFiltering ? ", smooth" : ", nearest")
                                        << (bRuns ? ", in runs" : ", one by one"));
        m_pDevice->SetRunsAllowed(bRuns);
        m_pFront->SetFilteringMode(iFiltering);
        std::vector<uint8_t> screens[2];
        for (bool bCopies : {false, true}) {
          m_pDevice->SetOpaqueCopiesAllowed(bCopies);
          if (bTarget) {
            ASSERT_TRUE(m_pDevice->SetTarget(hTarget));
            // Half of the target see-through: what a blend would leave of its alpha shows.
            m_pFront->FillRect(TRect(0, 0, kWidth / 2, kHeight), TColor(0.3f, 0.6f, 0.2f, 0.5f));
          } else {
            Clear();
          }
          camera->Draw(TDrawSpec(), -1);
          TRenderer::FlushAll();
          screens[bCopies] = ReadScreen();
          if (bTarget) {
            ASSERT_TRUE(m_pDevice->SetTarget(0));
          }
        }
        m_pDevice->SetOpaqueCopiesAllowed(true);
        str sFirst;
        EXPECT_EQ(CountDifferent(screens[1], screens[0], sFirst), 0) << sFirst;
      }
    }
  }
  if (hTarget != 0) m_pDevice->DestroyTexture(hTarget);
}

// Only an opaque picture whose every quad of the draw is at full alpha and blended by its alpha goes without
// blending; a faded, added or holed one still blends with what lies below it.
TEST_F(SdlRenderRunsTest, OnlyAnOpaquePictureAtFullAlphaGoesWithoutBlending) {
  struct Case {
    const char* sWhat;
    bool bHole;
    float fFirstAlpha, fSecondAlpha;  // the two quads of a run
    lw::EBlend eBlend;
    SDL_BlendMode eExpected;
  };
  const Case kCases[] = {
      {"opaque, full alpha", false, 1.f, 1.f, lw::EBlend::kAlpha, SDL_BLENDMODE_NONE},
      {"opaque, a hair under full alpha (the same byte)", false, 0.999f, 1.f, lw::EBlend::kAlpha, SDL_BLENDMODE_NONE},
      {"opaque, faded", false, 0.5f, 0.5f, lw::EBlend::kAlpha, SDL_BLENDMODE_BLEND},
      {"opaque, one quad of the run faded", false, 1.f, 0.7f, lw::EBlend::kAlpha, SDL_BLENDMODE_BLEND},
      {"opaque, added", false, 1.f, 1.f, lw::EBlend::kAdd, SDL_BLENDMODE_ADD},
      {"one texel see-through", true, 1.f, 1.f, lw::EBlend::kAlpha, SDL_BLENDMODE_BLEND},
  };
  // Green below, a red picture over it: whatever of the green shows through tells the blend.
  lw::TImageData red = MakeOpaqueImage(16, 16, 0, false);
  for (size_t i = 0; i < red.m_vPixels.size(); i += 4) {
    red.m_vPixels[i] = 255;
    red.m_vPixels[i + 1] = 0;
    red.m_vPixels[i + 2] = 0;
  }
  for (const Case& c : kCases)
    for (bool bRuns : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.sWhat << (bRuns ? ", in a run" : ", one by one"));
      m_pDevice->SetRunsAllowed(bRuns);
      lw::TImageData image = red;
      image.m_bOpaque = !c.bHole;
      if (c.bHole) image.m_vPixels[3] = 0;
      const lw::TexHandle h = m_pDevice->CreateTexture(image, "red");
      ASSERT_NE(h, 0u);
      SDL_SetRenderDrawColor(m_pRenderer, 0, 200, 0, 255);
      SDL_RenderClear(m_pRenderer);
      lw::TQuad quads[2];
      for (int q = 0; q < 2; ++q) {
        const float x = 20.f + 40.f * q, y = 20.f;
        quads[q].m_hTexture = h;
        quads[q].m_Source = lw::TRectF(0.f, 0.f, 16.f, 16.f);
        quads[q].m_vCorners[0] = TVec2(x, y);
        quads[q].m_vCorners[1] = TVec2(x + 16.f, y);
        quads[q].m_vCorners[2] = TVec2(x + 16.f, y + 16.f);
        quads[q].m_vCorners[3] = TVec2(x, y + 16.f);
        quads[q].m_Color = TColor(1.f, 1.f, 1.f, q == 0 ? c.fFirstAlpha : c.fSecondAlpha);
        quads[q].m_eBlend = c.eBlend;
      }
      if (bRuns) {
        m_pDevice->DrawQuads(quads, 2);
      } else {
        for (const lw::TQuad& quad : quads) m_pDevice->DrawQuad(quad);
      }
      SDL_BlendMode eMode = SDL_BLENDMODE_INVALID;
      ASSERT_EQ(SDL_GetTextureBlendMode(m_pDevice->GetSdlTexture(h), &eMode), 0);
      // One by one, the texture keeps the last quad's state: in every case, the run's.
      EXPECT_EQ(eMode, c.eExpected);
      const std::vector<uint8_t> screen = ReadScreen();
      for (int q = 0; q < 2; ++q) {
        const float fAlpha = q == 0 ? c.fFirstAlpha : c.fSecondAlpha;
        const uint8_t* p = &screen[(static_cast<size_t>(28) * kWidth + static_cast<size_t>(28 + 40 * q)) * 4];
        SCOPED_TRACE(testing::Message() << "quad " << q);
        if (c.eBlend == lw::EBlend::kAdd) {
          EXPECT_EQ(p[0], 255);
          EXPECT_EQ(p[1], 200);
        } else if (fAlpha < 0.99f) {
          // The green below shows through the faded red.
          EXPECT_GT(p[1], 20);
          EXPECT_LT(p[0], 250);
        } else {
          EXPECT_EQ(p[0], 255);
          EXPECT_EQ(p[1], 0);
        }
      }
      m_pDevice->DestroyTexture(h);
    }
}

} // namespace
