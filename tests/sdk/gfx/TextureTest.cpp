#include <gtest/gtest.h>

#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/sound/TAssetMap.h"
#include "tests/sdk/gfx/GfxFixture.h"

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
