/*
 * Checks what an image draws, measures and reports, for plain pictures, animated textures and
 * frames of a shared texture database. A frame of -1 makes SetTexture load a picture by its path;
 * a frame from 0 up makes the name that of a database, which must be registered beforehand. Draw
 * calls end up as quads on the fixture's device, in drawing order, and the tests read positions
 * and source sizes from them. Failures are followed through the log, and the last test covers how
 * databases are loaded from Lua, named and registered.
 */
#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "engine/render/HX2DTextureDatabase.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "tests/engine/render/RenderFixture.h"

namespace {
class ImageTest : public RenderTest {};
} // namespace

TEST_F(ImageTest, StillPicturesSnapToWholePixelsAnimationsDoNot) {
  HX2DImage still;
  ASSERT_EQ(still.SetTexture("anim/test/pack", -1), 0);  // 128 x 40, centred
  still.Draw(TDrawSpec(TVec2(10.7f, -3.2f)), -1);
  HX2DAnimatedImage animated;
  ASSERT_EQ(animated.SetTexture(TAnimatedTexture::Get("anim/test/pack.xml")), 0);  // frame 0: 16 x 16, centred
  animated.Draw(TDrawSpec(TVec2(10.7f, -3.2f)), -1);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  // The position is cut toward zero before half the size is taken off: 10.7 becomes 10 and -3.2
  // becomes -3, where rounding down would give -4.
  EXPECT_EQ(quads[0].TopLeft(), TVec2(10 - 64, -3 - 20));
  EXPECT_FLOAT_EQ(quads[1].TopLeft().x, 10.7f - 8.f);
  EXPECT_FLOAT_EQ(quads[1].TopLeft().y, -3.2f - 8.f);
}

TEST_F(ImageTest, TexturesThatCannotBeHadAreReportedWithTheirError) {
  HX2DImage image;
  struct Case {
    const char* name;
    std::function<ErrorCodeID()> call;
    // Texts the log must hold in this order; the blanks and quotes are part of them.
    std::vector<const char*> logged;
  };
  const Case cases[] = {
      {"missing picture", [&] { return image.SetTexture("backgrounds/none", -1); },
       {"ERROR ( ID : 12 )", "\"pTexture != NULL\""}},
      {"null texture", [&] { return image.SetTexture(std::shared_ptr<TTexture>()); },
       {"ERROR ( ID : 12 )", "\"pRef != NULL\""}},
      // The object manager reports the missing name first, then the image its null database.
      {"missing database", [&] { return image.SetTexture("p", 5); },
       {"ERROR ( ID : 8 )", "ERROR ( ID : 12 )", "\"pTextureDatabase != NULL\""}},
  };
  for (const Case& c : cases) {
    NewLog();
    EXPECT_EQ(c.call(), 1) << c.name;
    str log = NewLog();
    size_t at = 0;
    for (const char* text : c.logged) {
      // Searching on from the last match is what checks the order of the reports.
      size_t found = log.find(text, at);
      EXPECT_NE(found, str::npos) << c.name << ": " << text << "\n" << log;
      // After a miss the position stays, so the remaining texts are still looked for.
      if (found != str::npos) at = found;
    }
  }
  EXPECT_TRUE(std::find_if(m_vAssetLog.begin(), m_vAssetLog.end(), [](const str& s) {
                return s.find("backgrounds/none") != str::npos;
              }) != m_vAssetLog.end());
  // Nothing took: the image still shows nothing.
  image.Draw(TDrawSpec(), -1);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(ImageTest, DatabaseFramesShareOneSpriteAndEachDrawShowsItsOwnFrame) {
  ASSERT_EQ(AddTextureDatabase("anim/test/pack.xml"), 0);
  HX2DImage small, big;
  ASSERT_EQ(small.SetTexture("anim/test/pack.xml", 1), 0);
  ASSERT_EQ(big.SetTexture("anim/test/pack.xml", 3), 0);
  EXPECT_EQ(big.GetWidth(), 40);
  EXPECT_EQ(small.GetWidth(), 24);
  EXPECT_EQ(small.GetHeight(), 20);
  small.SetPosition(100, 100);
  // The rectangle is centred on the position: 24 x 20 around (100, 100) runs from 100 - 12 = 88 to
  // 112 and from 100 - 10 = 90 to 110.
  EXPECT_EQ(small.GetRect(), TRect(88, 90, 112, 110));
  EXPECT_TRUE(small.HitTest(TPoint(100, 100), TDrawSpec(), -1));
  EXPECT_FALSE(small.HitTest(TPoint(113, 100), TDrawSpec(), -1));

  // The small image is drawn again after the big one because they share a sprite: if a draw did
  // not set its own frame first, the third quad would be 40 wide instead of 24.
  small.Draw(TDrawSpec(), -1);
  big.Draw(TDrawSpec(), -1);
  small.Draw(TDrawSpec(), -1);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_FLOAT_EQ(quads[0].m_Quad.m_Source.w, 24.f);
  EXPECT_FLOAT_EQ(quads[1].m_Quad.m_Source.w, 40.f);
  EXPECT_FLOAT_EQ(quads[2].m_Quad.m_Source.w, 24.f);
  EXPECT_EQ(quads[0].TopLeft(), TVec2(88, 90));

  // A plain texture set afterwards goes to the sprite, but the database frame is still what is drawn.
  ASSERT_EQ(small.SetTexture("fx/particles/spark", -1), 0);
  // Forgets the three quads above, so that the count below is that of the next draw alone.
  m_Device.Clear();
  small.Draw(TDrawSpec(), -1);
  ASSERT_EQ(Quads().size(), 1u);
  EXPECT_EQ(Quads()[0].m_sTexture, "anim/test/pack.png");
  // A hidden image draws nothing.
  small.SetVisible(false);
  m_Device.Clear();
  small.Draw(TDrawSpec(), -1);
  EXPECT_TRUE(Quads().empty());

  // The database goes (a level ends) while images still point at it: they draw nothing, nothing freed is read.
  HX2DObjectManager::DeleteAll();
  m_Device.Clear();
  // The big image serves here because the small one is hidden and would draw nothing in any case.
  big.Draw(TDrawSpec(), -1);
  EXPECT_TRUE(Quads().empty());
  EXPECT_EQ(big.GetWidth(), 0);
  EXPECT_EQ(big.GetRect(), TRect());
}

TEST_F(ImageTest, TextureDatabasesAreNamedByTheirPackAndRefuseMissingPacks) {
  auto table = Table("{ texture_pack = \"anim/test/pack.xml\", layer = 3.9 }");
  HX2DTextureDatabaseDesc desc;
  ASSERT_EQ(HX2DTextureDatabase::LoadFromLua(table.get(), &desc), 0);
  EXPECT_EQ(desc.m_sName, "anim/test/pack.xml");
  // The class number sits above the low eight bits of the id, which are 0 in a description fresh
  // from Lua.
  EXPECT_EQ(desc.m_ObjectID, static_cast<ObjectID>(Class::HX2D_TEXTURE_DATABASE << 8));
  // The 3.9 of the table is truncated, not rounded.
  EXPECT_EQ(desc.m_iLayer, 3);
  auto* pDatabase = new HX2DTextureDatabase();
  ASSERT_EQ(pDatabase->Create(&desc), 0);
  // Create registers the database under the name in its description, and that is how images find
  // it later.
  EXPECT_EQ(HX2DObjectManager::GetObject(Class::HX2D_TEXTURE_DATABASE, "anim/test/pack.xml"), pDatabase);
  EXPECT_EQ(pDatabase->GetSprite()->GetLayer(), 3);

  // A pack that is absent and one without frames both come out as a null texture, so they fail at
  // the same check.
  for (const char* pack : {"anim/test/absent.xml", "anim/test/no_frames.xml"}) {
    NewLog();
    EXPECT_EQ(AddTextureDatabase(pack), 1) << pack;
    EXPECT_NE(NewLog().find("\"pTexture != NULL\""), str::npos) << pack;
    // A failed database must not stay registered, or images could still find it by name.
    EXPECT_EQ(HX2DObjectManager::GetObjectByName(pack), nullptr) << pack;
  }
}
