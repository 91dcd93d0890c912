/*
 * Draws one small fixed scene and checks it in two ways: as the quads a recording device received,
 * and as pixels from SDL's software renderer compared with a stored picture. TestScene puts
 * everything in a repeatable state in its constructor, and its Draw sets the order the quad
 * indices rely on. Each scene creates the shared effect manager and destroys it again, so two
 * scenes must not be alive at once.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>

#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "sdk/backend/sdl/SdlBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TTextGraphic.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/PictureDifference.h"

namespace {

const int kWidth = 320;
const int kHeight = 240;
const char* const kReference = BW_SOURCE_DIR "/tests/engine/render/reference/test_scene.png";

// A meadow, a sprout mirrored and faded, sparkles and a line of text, drawn back to front.
class TestScene {
 public:
  TestScene() {
    // Must come before the effect is added: the sparkles then start from the same seed in each
    // run, without which the picture could not be compared.
    TLuaParticleSystem::ResetSeedSequence(2024);
    m_pRoot = TSprite::Create();
    m_Background.SetTexture("backgrounds/test/meadow", -1);
    m_Background.SetPosition(kWidth / 2, kHeight / 2);
    m_Background.AttachTo(m_pRoot);

    m_Sprout.SetTextureWithScript(TAnimatedTexture::Get("anim/test/sprout.xml"), "anim/anim_loop.lua");
    m_Sprout.m_fDelay = 100.f;
    m_Sprout.SetNbFrames(4);
    m_Sprout.Play();
    // At 100 ms a frame, 250 ms is past frames 0 and 1 and halfway into frame 2, so a rounding
    // error cannot tip it into a neighbour.
    m_Sprout.GetAnimatedSprite()->Advance(250);  // on frame 2
    m_Sprout.SetPosition(110.f, 200.f);
    m_Sprout.GetSprite()->GetMatrix().Scale(-1.f, 1.f);
    m_Sprout.SetAlpha(0.6f);
    m_Sprout.AttachTo(m_pRoot);

    m_pManager = HX2DFxManager::CreateInstance();
    m_pFx = m_pManager->AddFx(3, "fx/test_sparkle.lua", 262, 186, m_pRoot);
    // 40 steps of 25 ms age the effect by one second, so there are particles to draw.
    for (int i = 0; i < 40; ++i) m_pManager->Update(25);

    m_pText = TTextSprite::Create(300, 24, TTextGraphic::kLeft | TTextGraphic::kMiddle, "fonts/DejaVuSans.ttf", 18,
                                  TColor(0.17f, 0.13f, 0.2f, 1.f), 1);
    m_pText->SetText("Bramblewick");
    m_pText->SetPosition(10, 8);
    m_pRoot->AddChild(m_pText);
  }
  // Runs before the members are destroyed, so m_pFx still holds its effect while the manager goes.
  ~TestScene() { HX2DFxManager::DestroyInstance(); }

  // The order here is the order of the recorded quads: meadow 0, sprout 1, then the sparkles, and
  // the text last.
  void Draw() {
    m_Background.Draw(m_pRoot->GetSpec(), -1);
    m_Sprout.Draw(m_pRoot->GetSpec(), -1);
    m_pManager->Draw(3);
    m_pText->Draw(m_pRoot->GetSpec(), -1);
  }

  HX2DImage m_Background;
  HX2DAnimatedImage m_Sprout;
  HX2DFxManager* m_pManager = nullptr;
  std::shared_ptr<HX2DFx> m_pFx;
  std::shared_ptr<TTextSprite> m_pText;
  std::shared_ptr<TSprite> m_pRoot;
};

class TestSceneTest : public RenderTest {};

// The caller owns the returned surface and must free it; null means that creating it or reading
// the pixels failed.
SDL_Surface* ReadScreen(SDL_Renderer* pRenderer) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (s && SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

} // namespace

TEST_F(TestSceneTest, TheSceneIsDrawnBackToFrontWithItsTransforms) {
  TestScene scene;
  scene.Draw();
  auto quads = Quads();
  size_t particles = scene.m_pFx->GetParticleSystem().GetParticleCount();
  ASSERT_GT(particles, 5u);
  // One quad each for meadow, sprout and text, and one per particle.
  ASSERT_EQ(quads.size(), 3 + particles);

  EXPECT_EQ(quads[0].m_sTexture, "backgrounds/test/meadow.png");
  EXPECT_EQ(quads[0].TopLeft(), TVec2(0, 0));

  // The sprout: frame 2 of its sheet, mirrored around its feet at (110, 200), faded.
  const auto& sprout = quads[1];
  EXPECT_EQ(sprout.m_sTexture, "anim/test/sprout.png");
  // The sprout is 64 wide (32 either side of its feet), so frame 2 starts at 2 * 64 = 128.
  EXPECT_FLOAT_EQ(sprout.m_Quad.m_Source.x, 128.f);
  // Mirroring swaps left and right: the picture's top left corner lands at x = 142 and its top
  // right corner at x = 78.
  EXPECT_EQ(sprout.TopLeft(), TVec2(110 + 32, 200 - 60));
  EXPECT_EQ(sprout.m_Quad.m_vCorners[1], TVec2(110 - 32, 200 - 60));
  EXPECT_FLOAT_EQ(sprout.m_Quad.m_Color.a, 0.6f);

  for (size_t i = 2; i < 2 + particles; ++i) {
    EXPECT_EQ(quads[i].m_sTexture, "fx/particles/spark.png");
    EXPECT_EQ(quads[i].m_Quad.m_eBlend, lw::EBlend::kAdd);
    // Sparkles rise from (262, 186) within a second: above it and not far to the side.
    lw::TRectF b = quads[i].Bounds();
    EXPECT_LT(b.y + b.h / 2, 187.f);
    EXPECT_NEAR(b.x + b.w / 2, 262.f, 40.f);
  }

  const auto& text = quads.back();
  EXPECT_EQ(text.m_sTexture, "text:Bramblewick");
  EXPECT_FLOAT_EQ(text.TopLeft().x, 10.f);
}

// The same scene through SDL's own renderer (software, offscreen), compared with the committed picture.
// BW_UPDATE_REFERENCE=1 writes the picture anew instead (after a deliberate change of the scene or its art).
TEST_F(TestSceneTest, TheSceneRendersLikeTheReferencePicture) {
  // The hint has to be set before Init, since SDL reads it when a renderer is created.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  auto backend = std::make_unique<lw::SdlBackend>();
  // Kept because the platform takes over the backend below, while the draw callback still needs
  // its renderer.
  lw::SdlBackend* pSdl = backend.get();
  lw::BackendOptions options;
  options.width = kWidth;
  options.height = kHeight;
  str error;
  ASSERT_TRUE(backend->Init(options, error)) << error;
  TPlatform platform(std::move(backend), 1);
  TestScene scene;
  SDL_Surface* shot = nullptr;
  platform.SetDrawCallback([&] {
    scene.Draw();
    // Read inside the callback, right after drawing: SDL does not promise the back buffer's
    // contents once a frame has been presented.
    shot = ReadScreen(pSdl->GetRenderer());
  });
  TEvent ev;
  while (platform.GetEvent(&ev) && ev.type != TEvent::kQuit) {
  }
  ASSERT_NE(shot, nullptr) << SDL_GetError();

  const char* update = std::getenv("BW_UPDATE_REFERENCE");
  if (update && str(update) == "1") {
    ASSERT_EQ(IMG_SavePNG(shot, kReference), 0) << IMG_GetError();
    SDL_FreeSurface(shot);
    GTEST_SKIP() << "reference written to " << kReference;
  }
  SDL_Surface* loaded = IMG_Load(kReference);
  ASSERT_NE(loaded, nullptr) << "no reference picture: " << IMG_GetError();
  // Brings the file's pixels to the byte order of the shot, so that the two can be compared
  // channel by channel.
  SDL_Surface* reference = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->w, kWidth);
  ASSERT_EQ(reference->h, kHeight);

  // Font rasterisers and blenders differ a little between library versions: small differences are allowed,
  // a misplaced or missing element is not (the sprout left unmirrored alone changes 330 pixels by far more
  // than 48).
  const PictureDifference diff =
      MeasurePictureDifference(static_cast<const uint8_t*>(shot->pixels), shot->pitch,
                               static_cast<const uint8_t*>(reference->pixels), reference->pitch, kWidth, kHeight, 48);
  EXPECT_LT(diff.m_fMeanPerChannel, 0.25) << "mean difference per channel";
  // 64 leaves room for stray pixels yet stays far below the 330 that an unmirrored sprout changes.
  EXPECT_LT(diff.m_iFarPixels, 64) << "pixels far from the reference";
  SDL_FreeSurface(reference);
  SDL_FreeSurface(shot);
  platform.GetBackend()->Shutdown();
}
