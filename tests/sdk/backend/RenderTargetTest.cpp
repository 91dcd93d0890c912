// A picture drawn into a render target and copied back: on SDL's software renderer the copy is the same pixels as
// the drawing made straight on the screen (over an opaque ground, as the map's world lies on its tiles: a see-through
// picture over nothing would be blended twice), a part copies only that part, and a device that cannot draw into
// pictures (the recorder) says so, leaving the caller to draw on the screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TRenderTarget.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/backend/QuarterPicture.h"

namespace {

const int kCanvas = 160;

class RenderTargetTest : public ::testing::Test {
 protected:
  RenderTargetTest()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, kCanvas, kCanvas, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_pDevice(std::make_unique<lw::SdlRenderDevice>(m_pRenderer)),
        m_pFront(std::make_unique<TRenderer>(m_pDevice.get())),
        m_pTexture(quarter_picture::Make()) {}
  ~RenderTargetTest() override {
    m_pTexture.reset();
    m_pFront.reset();
    m_pDevice->Close();
    m_pDevice.reset();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }

  // An opaque ground (the picture stretched over a part of the canvas), and the picture shrunk and half transparent
  // over it, as the map draws the world: scaled copies blended over what is there.
  void DrawPicture() {
    auto pGround = TSprite::Create(0, m_pTexture);
    pGround->GetMatrix().Scale(4.f, 5.f);
    pGround->SetPosition(80.f, 80.f);
    pGround->Draw(TDrawSpec(), -1);
    auto pSprite = TSprite::Create(0, m_pTexture);
    pSprite->GetMatrix().Scale(0.6f, 0.6f);
    pSprite->SetPosition(70.f, 90.f);
    pSprite->SetAlpha(0.5f);
    pSprite->Draw(TDrawSpec(), -1);
  }

  std::vector<uint8_t> Pixels() {
    SDL_RenderFlush(m_pRenderer);
    const auto* p = static_cast<const uint8_t*>(m_pSurface->pixels);
    std::vector<uint8_t> v;
    for (int y = 0; y < kCanvas; ++y) {
      const uint8_t* pRow = p + y * m_pSurface->pitch;
      v.insert(v.end(), pRow, pRow + kCanvas * 4);
    }
    return v;
  }
  void Clear() {
    SDL_RenderFlush(m_pRenderer);
    SDL_FillRect(m_pSurface, nullptr, 0);
  }

  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  std::unique_ptr<lw::SdlRenderDevice> m_pDevice;
  std::unique_ptr<TRenderer> m_pFront;
  std::shared_ptr<TTexture> m_pTexture;
};

} // namespace

TEST_F(RenderTargetTest, ACopyOfWhatWasDrawnIntoThePictureIsWhatTheScreenShowsWhenDrawnStraight) {
  DrawPicture();
  const std::vector<uint8_t> vStraight = Pixels();
  Clear();
  TRenderTarget target;
  ASSERT_TRUE(target.Begin(kCanvas, kCanvas));
  DrawPicture();
  target.End();
  EXPECT_EQ(Pixels(), std::vector<uint8_t>(vStraight.size(), 0)) << "nothing reached the screen while drawing into it";
  ASSERT_TRUE(target.Holds(kCanvas, kCanvas));
  target.Draw(TRect(0, 0, kCanvas, kCanvas));
  EXPECT_TRUE(Pixels() == vStraight) << "the copy differs from the drawing made straight";
  // Copied again frame after frame without drawing into it again.
  Clear();
  target.Draw(TRect(0, 0, kCanvas, kCanvas));
  EXPECT_TRUE(Pixels() == vStraight);
}

TEST_F(RenderTargetTest, APartCopiesOnlyThatPartAtItsPlace) {
  DrawPicture();
  const std::vector<uint8_t> vStraight = Pixels();
  Clear();
  TRenderTarget target;
  ASSERT_TRUE(target.Begin(kCanvas, kCanvas));
  DrawPicture();
  target.End();
  const TRect part(40, 50, 100, 120);
  target.Draw(part);
  const std::vector<uint8_t> vCopied = Pixels();
  const uint8_t kNothing[4] = {0, 0, 0, 0};
  for (int y = 0; y < kCanvas; ++y) {
    for (int x = 0; x < kCanvas; ++x) {
      const size_t i = static_cast<size_t>(y * kCanvas + x) * 4;
      const bool bInside = part.Contains(TPoint(x, y));
      ASSERT_EQ(std::memcmp(&vCopied[i], bInside ? &vStraight[i] : kNothing, 4), 0)
          << "pixel " << x << ", " << y << (bInside ? " inside" : " outside") << " the part";
    }
  }
}

TEST_F(RenderTargetTest, ThePictureHoldsItsDrawingOnlyAtTheSizeItWasDrawnAt) {
  TRenderTarget target;
  EXPECT_FALSE(target.Holds(kCanvas, kCanvas)) << "nothing drawn yet";
  ASSERT_TRUE(target.Begin(kCanvas, kCanvas));
  target.End();
  EXPECT_TRUE(target.Holds(kCanvas, kCanvas));
  EXPECT_FALSE(target.Holds(kCanvas / 2, kCanvas));
  target.Release();
  EXPECT_FALSE(target.Holds(kCanvas, kCanvas));
}

TEST(RenderTargetOnTheRecorderTest, ADeviceThatCannotDrawIntoPicturesRefusesAndTheDrawingStaysOnTheScreen) {
  lw::RecordingRenderDevice recorder;
  TRenderer front(&recorder);
  TRenderTarget target;
  EXPECT_FALSE(target.Begin(64, 64));
  EXPECT_FALSE(target.Holds(64, 64));
  target.Draw(TRect(0, 0, 64, 64));
  EXPECT_TRUE(recorder.GetRecords().empty()) << "a picture never drawn copies nothing";
}
