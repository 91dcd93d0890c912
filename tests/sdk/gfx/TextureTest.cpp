#include <gtest/gtest.h>

#include "sdk/assets/TAssetMap.h"
#include "sdk/backend/sdl/SdlRenderDevice.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/gfx/GfxFixture.h"
#include "tests/sdk/gfx/TestPictures.h"

namespace {
class TextureTest : public GfxTest {};
} // namespace

TEST_F(TextureTest, PicturesAreSharedByFileWithOrWithoutTheirExtension) {
  auto a = TTexture::Get("backgrounds/test/meadow");
  auto b = TTexture::Get("backgrounds/test/meadow.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetWidth(), 320);
  EXPECT_EQ(a->GetHeight(), 240);
  EXPECT_EQ(a->GetInternalSize(), TPoint(320, 240));
  EXPECT_TRUE(m_vAssetLog.empty());
}

TEST_F(TextureTest, BadPicturesGiveNullAndALogLine) {
  struct Case {
    const char* path;
    const char* logged;
  };
  const Case cases[] = {
      {"backgrounds/test/nowhere", "Picture not found: \"backgrounds/test/nowhere\""},
      {"anim/anim_loop.lua", "Picture could not be decoded: \"anim/anim_loop.lua\""},
      {"../outside.png", "Picture not found"},
      {"", "Picture not found"},
  };
  for (const Case& c : cases) {
    m_vAssetLog.clear();
    EXPECT_EQ(TTexture::Get(c.path), nullptr) << c.path;
    EXPECT_TRUE(AssetLogMentions(c.logged)) << c.path;
  }
}

TEST_F(TextureTest, DeviceCopiesAreMadeOnFirstDrawAndFreedWithTheTexture) {
  {
    auto sprite = TSprite::Create(0, TTexture::FromImage(lw::TImageData(8, 8), "temp"));
    EXPECT_EQ(m_Device.GetLiveTextureCount(), 0);
    sprite->Draw(TDrawSpec(), -1);
    sprite->Draw(TDrawSpec(), -1);
    EXPECT_EQ(m_Device.GetLiveTextureCount(), 1);
  }
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 0);

  // A texture that outlives its device is simply copied to the next one.
  auto texture = TTexture::FromImage(lw::TImageData(8, 8), "survivor");
  {
    lw::RecordingRenderDevice other;
    TRenderer renderer(&other);
    TSprite::Create(0, texture)->Draw(TDrawSpec(), -1);
    EXPECT_EQ(other.GetLiveTextureCount(), 1);
  }
  m_Device.Clear();
  TSprite::Create(0, texture)->Draw(TDrawSpec(), -1);
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 1);
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Quads()[0].m_sTexture, "survivor");
}

// A loading lists what its first frame of play will draw, to make those device copies beforehand a share at a time:
// the listing must neither draw nor copy anything, and must list each picture from a file still to be copied with
// the part drawn, and nothing else (a picture on the device already, a text the program makes and makes again).
TEST_F(TextureTest, AListedDrawCopiesAndDrawsNothingAndListsOnlyFilePicturesStillToCopy) {
  // A picture with a clear pixel waits for its first draw to be copied (an opaque one is copied as it is read).
  const str sWanted = test_pictures::Write(test_pictures::kRgbaHolePng, "listed_wanted.png");
  ASSERT_FALSE(sWanted.empty());
  auto pWanted = TTexture::Get(sWanted);
  auto pOnDevice = TTexture::Get("backgrounds/test/meadow");
  auto pMade = TTexture::FromImage(lw::TImageData(8, 8), "a text");
  ASSERT_TRUE(pWanted && pOnDevice);
  pOnDevice->GetHandle(&m_Device);
  ASSERT_FALSE(pWanted->IsOnDevice(&m_Device));
  const int iLiveBefore = m_Device.GetLiveTextureCount();
  m_Device.Clear();
  const lw::TRectF part(1.f, 0.f, 2.f, 3.f);
  std::vector<TRenderer::Drawn> vListed;
  {
    TRenderer::ListScope scope;
    for (const auto& pTexture : {pWanted, pOnDevice, pMade}) {
      m_Renderer.DrawTexture(*pTexture, part, TVec2(), TDrawSpec());
    }
    m_Renderer.FillRect(TRect(0, 0, 10, 10), TColor(1.f, 0.f, 0.f, 1.f), nullptr);
    const TRect clip(0, 0, 5, 5);
    m_Renderer.SetClip(&clip);
    m_Renderer.Flush();
    vListed.swap(scope.GetDrawn());
  }
  EXPECT_TRUE(m_Device.GetRecords().empty());
  EXPECT_EQ(m_Device.GetLiveTextureCount(), iLiveBefore);
  EXPECT_FALSE(pMade->IsOnDevice(&m_Device));
  ASSERT_EQ(vListed.size(), 1u);
  EXPECT_EQ(vListed[0].m_pTexture, pWanted);
  EXPECT_EQ(vListed[0].m_Source.x, part.x);
  EXPECT_EQ(vListed[0].m_Source.h, part.h);

  // Once the scope is gone, the copies listed are made, and the frame that draws them only draws.
  vListed[0].m_pTexture->GetHandle(&m_Device, vListed[0].m_Source);
  EXPECT_TRUE(pWanted->IsOnDevice(&m_Device));
  const int iLive = m_Device.GetLiveTextureCount();
  EXPECT_EQ(iLive, iLiveBefore + 1);
  m_Renderer.DrawTexture(*pWanted, part, TVec2(), TDrawSpec());
  m_Renderer.Flush();
  EXPECT_EQ(m_Device.GetLiveTextureCount(), iLive);
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Quads()[0].m_sTexture, pWanted->GetName());
}

namespace {

// A device that gives a freed handle to the next texture, as the SDL device does, and refuses a picture's copy
// partway when told: the first part of a copy is made, a later one fails and frees what was made.
class RefusingDevice : public lw::IRenderDevice {
 public:
  lw::TexHandle CreateTexture(const lw::TImageData&, const str& sName) override {
    if (!m_vFree.empty()) {
      const lw::TexHandle h = m_vFree.back();
      m_vFree.pop_back();
      m_vNames[h - 1] = sName;
      return h;
    }
    m_vNames.push_back(sName);
    return static_cast<lw::TexHandle>(m_vNames.size());
  }
  void DestroyTexture(lw::TexHandle h) override {
    if (h == 0 || h > m_vNames.size() || m_vNames[h - 1].empty()) return;
    m_vNames[h - 1].clear();
    m_vFree.push_back(h);
  }
  bool CopyTextureFor(lw::TexHandle& h, const lw::TImageData& image, const lw::TRectF&, const str& sName) override {
    ++m_iCopies;
    if (h == 0) {
      h = CreateTexture(image, sName);
      return !m_bPartly;
    }
    if (m_bRefuse) {
      DestroyTexture(h);
      h = 0;
    }
    return true;
  }
  // A freed handle draws nothing, as on the SDL device.
  void DrawQuad(const lw::TQuad& quad) override {
    if (quad.m_hTexture != 0 && quad.m_hTexture <= m_vNames.size() && !m_vNames[quad.m_hTexture - 1].empty())
      m_vDrawn.push_back(m_vNames[quad.m_hTexture - 1]);
  }
  void FillRect(const lw::TRectF&, const TColor&) override {}
  void SetClip(const TRect*) override {}
  bool DrawsRuns() const override { return true; }

  bool m_bPartly = true;
  bool m_bRefuse = true;
  int m_iCopies = 0;
  std::vector<str> m_vDrawn;

 private:
  std::vector<str> m_vNames;
  std::vector<lw::TexHandle> m_vFree;
};

} // namespace

// A copy refused partway frees the picture's handle while a run of its quads may still wait to be drawn: none of them
// may be drawn from the next picture given that handle, and the device is not asked again at every draw.
TEST_F(TextureTest, ACopyRefusedPartwayDrawsNothingOfAnotherPictureAndIsReportedOnce) {
  RefusingDevice device;
  TRenderer renderer(&device);
  ASSERT_TRUE(renderer.Begin2d());
  auto sheet = TTexture::FromImage(lw::TImageData(8, 8), "sheet");
  auto other = TTexture::FromImage(lw::TImageData(8, 8), "other");
  const lw::TRectF source(0, 0, 8, 8);
  renderer.DrawTexture(*sheet, source, TVec2(), TDrawSpec());  // a part made, the quad waits in the run
  renderer.DrawTexture(*sheet, source, TVec2(), TDrawSpec());  // the next part refused: the handle is freed
  renderer.DrawTexture(*other, source, TVec2(), TDrawSpec());  // takes the freed handle
  renderer.Flush();
  EXPECT_EQ(device.m_vDrawn, std::vector<str>({"other"}));
  EXPECT_EQ(device.m_iCopies, 3);
  EXPECT_TRUE(AssetLogMentions("Picture could not be copied to the device: \"sheet\""));

  // Refused once is refused for that device: no copy asked for, nothing drawn, no second line.
  m_vAssetLog.clear();
  device.m_vDrawn.clear();
  for (int i = 0; i < 3; ++i) renderer.DrawTexture(*sheet, source, TVec2(), TDrawSpec());
  renderer.Flush();
  EXPECT_EQ(device.m_iCopies, 3);
  EXPECT_TRUE(device.m_vDrawn.empty());
  EXPECT_TRUE(m_vAssetLog.empty());

  // New pixels are asked for again.
  device.m_bRefuse = false;
  device.m_bPartly = false;
  sheet->SetImage(lw::TImageData(8, 8));
  renderer.DrawTexture(*sheet, source, TVec2(), TDrawSpec());
  renderer.Flush();
  EXPECT_EQ(device.m_vDrawn, std::vector<str>({"sheet"}));
  renderer.End2d();
}

TEST_F(TextureTest, FrameFilesGiveFramesOrAReason) {
  auto pack = TAnimatedTexture::Get("anim/test/pack.xml");
  ASSERT_TRUE(pack);
  EXPECT_EQ(TAnimatedTexture::Get("anim/test/pack.xml"), pack);
  ASSERT_EQ(pack->GetNumFrames(), 4);
  EXPECT_EQ(pack->GetWidth(3), 40);
  EXPECT_EQ(pack->GetHeight(1), 20);
  // No origin given: the frame's centre.
  EXPECT_EQ(pack->GetFrame(2).m_vOrigin, TVec2(16, 14));
  EXPECT_EQ(pack->GetScriptName(), "anim/anim_loop.lua");
  EXPECT_EQ(TAnimatedTexture::Get("anim/test/sprout.xml")->GetFrame(1).m_vOrigin, TVec2(32, 60));

  struct Case {
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"<animation sheet=\"anim/test/pack.png\">\n</animation>\n", "holds no frame"},
      {"<animation sheet=\"anim/test/pack.png\">\n<frame></animation>\n", "not valid XML"},
      {"<frames/>", "has no <animation> element"},
      {"<animation sheet=\"anim/test/missing.png\">\n<frame></frame>\n</animation>\n", "has no picture"},
      {"<animation>\n<frame></frame>\n</animation>\n", "has no picture"},
  };
  for (const Case& c : cases) {
    m_vAssetLog.clear();
    EXPECT_EQ(TAnimatedTexture::FromText(c.text, "anim/test/case.xml"), nullptr) << c.text;
    EXPECT_TRUE(AssetLogMentions(c.logged)) << c.text;
  }
  m_vAssetLog.clear();
  EXPECT_EQ(TAnimatedTexture::Get("anim/test/no_frames.xml"), nullptr);
  EXPECT_TRUE(AssetLogMentions("\"anim/test/no_frames.xml\" holds no frame"));
  EXPECT_EQ(TAnimatedTexture::Get("anim/test/absent.xml"), nullptr);
  EXPECT_TRUE(AssetLogMentions("Animation frame file not found: \"anim/test/absent.xml\""));

  // A frame reaching outside its sheet is cut to the sheet.
  auto clipped = TAnimatedTexture::FromText(
      "<animation sheet=\"anim/test/pack.png\">\n<frame x=\"100\" w=\"64\"></frame>\n</animation>\n", "clip.xml");
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->GetWidth(0), 28);
}

TEST_F(TextureTest, AssetMapsHoldWhatTheyLoadedUntilReleased) {
  TAssetMap map;
  map.AddAsset("fx/particles/spark", nullptr, false);
  map.AddAsset("anim/test/pack.xml", nullptr, false);
  map.AddAsset("sounds/test/beep.ogg?group=1000", nullptr, false);
  EXPECT_EQ(map.GetSize(), 3u);
  std::weak_ptr<TTexture> spark = map.GetTexture("fx/particles/spark");
  EXPECT_FALSE(spark.expired());
  EXPECT_TRUE(map.GetAnimatedTexture("anim/test/pack.xml"));
  // Not an animation: null, so callers fall back to GetTexture.
  EXPECT_EQ(map.GetAnimatedTexture("fx/particles/spark"), nullptr);
  EXPECT_TRUE(map.GetSound("sounds/test/beep.ogg?group=1000"));
  map.Release();
  EXPECT_EQ(map.GetSize(), 0u);
  EXPECT_TRUE(spark.expired());
  // A missing asset is not remembered as loaded.
  map.AddAsset("fx/particles/nothing", nullptr, false);
  EXPECT_EQ(map.GetSize(), 0u);
  EXPECT_TRUE(AssetLogMentions("fx/particles/nothing"));
}

namespace {

namespace tp = test_pictures;

// SDL's software renderer drawing into a picture in memory the size of the test pictures.
struct SoftwareCanvas {
  SoftwareCanvas()
      : m_pSurface(SDL_CreateRGBSurfaceWithFormat(0, tp::kWidth, tp::kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
        m_pRenderer(SDL_CreateSoftwareRenderer(m_pSurface)),
        m_Device(m_pRenderer) {}
  ~SoftwareCanvas() {
    m_Device.Close();
    SDL_DestroyRenderer(m_pRenderer);
    SDL_FreeSurface(m_pSurface);
  }
  // Draws the texture over the whole canvas; false when the device has no copy of it.
  bool Show(const TTexture& texture) {
    lw::TQuad quad;
    quad.m_hTexture = texture.GetHandle(&m_Device);
    if (quad.m_hTexture == 0) return false;
    float w = static_cast<float>(tp::kWidth), h = static_cast<float>(tp::kHeight);
    quad.m_Source = lw::TRectF(0, 0, w, h);
    quad.m_vCorners[0] = TVec2(0, 0);
    quad.m_vCorners[1] = TVec2(w, 0);
    quad.m_vCorners[2] = TVec2(w, h);
    quad.m_vCorners[3] = TVec2(0, h);
    m_Device.DrawQuad(quad);
    SDL_RenderFlush(m_pRenderer);
    return true;
  }
  // Every pixel shows the test pictures' colours.
  bool ShowsTestPicture() const {
    for (int y = 0; y < tp::kHeight; ++y)
      for (int x = 0; x < tp::kWidth; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(m_pSurface->pixels) + y * m_pSurface->pitch + x * 4;
        if (p[0] != tp::Red(x) || p[1] != tp::Green(y) || p[2] != tp::kBlue) return false;
      }
    return true;
  }
  SDL_Surface* m_pSurface;
  SDL_Renderer* m_pRenderer;
  lw::SdlRenderDevice m_Device;
};

} // namespace

TEST_F(TextureTest, OpaquePicturesFromFilesKeepNoPixelsAndHitAllOverTheirRectangle) {
  auto opaque = TTexture::Get(tp::Write(tp::kRgbPng, "tex_opaque.png"));
  auto keyed = TTexture::Get(tp::Write(tp::kPaletteKeyPng, "tex_keyed.png"));
  ASSERT_TRUE(opaque && keyed);
  // The opaque one went to the current device as it loaded; the other waits for its first draw.
  EXPECT_EQ(m_Device.GetLiveTextureCount(), 1);
  EXPECT_FALSE(opaque->HasPixels());
  EXPECT_TRUE(keyed->HasPixels());
  EXPECT_EQ(opaque->GetWidth(), tp::kWidth);
  EXPECT_EQ(opaque->GetHeight(), tp::kHeight);

  struct Case {
    int x, y, opaqueAlpha, keyedAlpha;
  };
  const Case cases[] = {
      {0, 0, 255, 255},
      {tp::kHoleX, tp::kHoleY, 255, 0},
      {-1, 0, 0, 0},
      {tp::kWidth, 0, 0, 0},
      {0, tp::kHeight, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(opaque->GetAlphaAt(c.x, c.y), c.opaqueAlpha) << c.x << "," << c.y;
    EXPECT_EQ(keyed->GetAlphaAt(c.x, c.y), c.keyedAlpha) << c.x << "," << c.y;
  }
  // Sprites picked with alpha precision, centred on (100, 100): the hole's pixel covers (101, 101), the first
  // pixel (98, 99).
  auto opaqueSprite = TSprite::Create(0, opaque), keyedSprite = TSprite::Create(0, keyed);
  opaqueSprite->SetPosition(100, 100);
  keyedSprite->SetPosition(100, 100);
  EXPECT_TRUE(opaqueSprite->HitTest(TPoint(101, 101), TDrawSpec(), 1, 0));
  EXPECT_FALSE(keyedSprite->HitTest(TPoint(101, 101), TDrawSpec(), 1, 0));
  EXPECT_TRUE(keyedSprite->HitTest(TPoint(98, 99), TDrawSpec(), 1, 0));
  EXPECT_TRUE(opaqueSprite->HitTest(TPoint(98, 99), TDrawSpec(), 1, 0));
  EXPECT_TRUE(m_vAssetLog.empty());
}

TEST_F(TextureTest, AnOpaquePictureGetsItsPixelsBackFromItsFileWhileTheFileIsThere) {
  str path = tp::Write(tp::kRgbPng, "tex_back.png");
  auto texture = TTexture::Get(path);
  ASSERT_TRUE(texture);
  ASSERT_FALSE(texture->HasPixels());

  // A device that reads pixels gets the right ones, and the picture lets them go again.
  {
    SoftwareCanvas canvas;
    ASSERT_TRUE(canvas.Show(*texture));
    EXPECT_TRUE(canvas.ShowsTestPicture());
    EXPECT_FALSE(texture->HasPixels());
  }
  // So does a caller (the pointer takes its picture's pixels).
  const lw::TImageData& image = texture->GetImage();
  ASSERT_TRUE(image.HasPixels());
  EXPECT_EQ(image.m_vPixels[4], tp::Red(1));

  // Once the file is gone, the pixels last held are all there is; the loss is logged once, not at every draw.
  ASSERT_TRUE(TFile::DeleteFile(path));
  {
    SoftwareCanvas canvas;
    ASSERT_TRUE(canvas.Show(*texture));
    EXPECT_TRUE(canvas.ShowsTestPicture());
  }
  EXPECT_TRUE(m_vAssetLog.empty());
  for (int i = 0; i < 2; ++i) {
    SoftwareCanvas canvas;
    EXPECT_FALSE(canvas.Show(*texture));
  }
  EXPECT_EQ(m_vAssetLog.size(), 1u);
  EXPECT_TRUE(AssetLogMentions("Picture could not be read: \"user:tex_back.png\""));
  // Hit tests never needed the pixels.
  EXPECT_EQ(texture->GetAlphaAt(tp::kHoleX, tp::kHoleY), 255);
}
