/*
 * Exercises an object that holds several images under float keys and shows at most one of them.
 * AddImage files a hidden image under its key, SelectImage makes the one with exactly that key
 * current, and drawing, size and visibility then go through the current image, while a move
 * reaches them all. Create fills the same list from descriptions but selects nothing, so a caller
 * has to select before anything shows. The last test reads the image and position descriptions
 * from Lua tables, including values that are no usable numbers.
 */
#include <gtest/gtest.h>

#include "engine/render/HX2DMultiRenderableObject.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

class MultiRenderableTest : public RenderTest {
 protected:
  // An image that says which key it was added under when it is drawn.
  static HX2DImage* Picture(const str& path) {
    auto* pImage = new HX2DImage();
    // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failure
    // the image is still handed back.
    EXPECT_EQ(pImage->SetTexture(path, -1), 0);
    return pImage;
  }
  str DrawnTexture(HX2DMultiRenderableObject& obj) {
    // Cleared first, so that an empty string means this draw showed nothing.
    m_Device.Clear();
    obj.Draw(-1, false);
    auto quads = Quads();
    return quads.empty() ? str() : str(quads[0].m_sTexture);
  }

  // Keys follow from the place in the list: 0, 50, 100 and so on.
  HX2DMultiRenderableObjectDesc Desc(std::initializer_list<std::pair<const char*, int>> images) {
    HX2DMultiRenderableObjectDesc desc;
    desc.m_sName = "source";
    desc.m_ObjectID = 0x0A00;
    desc.m_vPosition = TVec2(40, 30);
    float key = 0.f;
    for (auto& image : images) {
      auto* pImageDesc = new HX2DImageMultipleDesc();
      pImageDesc->m_sFilePath = image.first;
      pImageDesc->m_iTextureFrame = image.second;
      pImageDesc->m_fMinimumPercent = key;
      key += 50.f;
      desc.m_lImageDescs.push_back(pImageDesc);
    }
    return desc;
  }
};

} // namespace

TEST_F(MultiRenderableTest, ImagesAreKeptByDescendingKeyAndSelectedByExactKey) {
  HX2DMultiRenderableObject obj;
  // The number in each name is the key it is added under. They go in out of order, with 50 twice,
  // to show both the sorting and what happens to equal keys.
  HX2DImage* p0 = Picture("fx/particles/spark");
  HX2DImage* p50a = Picture("anim/test/pack");
  HX2DImage* p100 = Picture("backgrounds/test/meadow");
  HX2DImage* p50b = Picture("anim/test/sprout");
  obj.AddImage(p0, 0.f);
  obj.AddImage(p50a, 50.f);
  obj.AddImage(p100, 100.f);
  obj.AddImage(p50b, 50.f);
  std::vector<HX2DImageInterface*> order;
  for (auto& entry : obj.GetImages()) order.push_back(entry.second);
  // Equal keys keep the order in which they were added.
  EXPECT_EQ(order, (std::vector<HX2DImageInterface*>{p100, p50a, p50b, p0}));
  for (auto* p : order) EXPECT_FALSE(p->IsVisible());

  obj.SelectImage(50.f);
  // Of the two images at 50, the one added first is chosen.
  EXPECT_EQ(obj.GetImage(), p50a);
  EXPECT_EQ(DrawnTexture(obj), "anim/test/pack.png");
  EXPECT_FLOAT_EQ(obj.GetCurrentKey(), 50.f);

  // No image has exactly 33: the old one is hidden and nothing shows.
  obj.SelectImage(33.f);
  EXPECT_FALSE(p50a->IsVisible());
  EXPECT_EQ(DrawnTexture(obj), "");

  // Visibility only ever touches the current image.
  obj.SelectImage(100.f);
  obj.SetVisible(false);
  obj.SetVisible(true);
  EXPECT_TRUE(p100->IsVisible());
  for (auto* p : {p0, p50a, p50b}) EXPECT_FALSE(p->IsVisible());
  obj.SetVisible(false);
  // Selecting while the object is hidden must not bring the new image to view.
  obj.SelectImage(0.f);
  EXPECT_FALSE(p0->IsVisible());

  // Moving moves every image.
  obj.SetPosition(TVec2(7, 8), false);
  for (auto* p : order) EXPECT_EQ(p->GetPosition(), TVec2(7, 8));
}

TEST_F(MultiRenderableTest, RemovingTheCurrentImageLeavesNothingToDraw) {
  HX2DMultiRenderableObject obj;
  obj.AddImage(Picture("fx/particles/spark"), 0.f);
  obj.AddImage(Picture("anim/test/pack"), 50.f);
  obj.SelectImage(50.f);
  obj.RemoveImage(50.f);
  // The current image is cleared along with its entry; otherwise the draw and GetRect below would
  // go through an image that was removed.
  EXPECT_EQ(obj.GetImage(), nullptr);
  EXPECT_EQ(DrawnTexture(obj), "");
  EXPECT_EQ(obj.GetRect(), TRect());
  obj.RemoveImage(12.f);  // no such key: nothing
  EXPECT_EQ(obj.GetImages().size(), 1u);

  // Makes the remaining image current, so that removing all of them is also tried with one
  // selected.
  obj.SelectImage(0.f);
  obj.RemoveAllImages();
  EXPECT_EQ(obj.GetImage(), nullptr);
  EXPECT_TRUE(obj.GetImages().empty());
  EXPECT_EQ(DrawnTexture(obj), "");
}

TEST_F(MultiRenderableTest, CreateMakesOneImagePerDescriptionOrStopsAtTheFirstThatFails) {
  ASSERT_EQ(AddTextureDatabase("anim/test/pack.xml"), 0);
  {
    HX2DMultiRenderableObjectDesc desc = Desc({{"fx/particles/spark", -1}, {"anim/test/pack.xml", 3}});
    HX2DMultiRenderableObject obj;
    ASSERT_EQ(obj.Create(&desc), 0);
    ASSERT_EQ(obj.GetImages().size(), 2u);
    EXPECT_EQ(obj.GetImage(), nullptr);  // the subclass selects
    // The second description got key 50, and it is frame 3 of the pack, which is 40 wide.
    obj.SelectImage(50.f);
    EXPECT_EQ(obj.GetWidth(), 40);
    // The position in the object's description is passed on to its images.
    EXPECT_EQ(obj.GetImage()->GetPosition(), TVec2(40, 30));
  }
  {
    // An image of a database nobody registered: the manager's ERROR_KEY_MISSING, then the image's ERROR_NULL_POINTER;
    // the image made before stays, the failed one is not added.
    HX2DMultiRenderableObjectDesc desc = Desc({{"fx/particles/spark", -1}, {"p", 5}, {"anim/test/pack", -1}});
    HX2DMultiRenderableObject obj;
    EXPECT_EQ(obj.Create(&desc), 1);
    // The third description is a good picture, so a count of 1 shows that Create stops at the
    // failure instead of skipping it.
    EXPECT_EQ(obj.GetImages().size(), 1u);
    EXPECT_EQ(ErrorCount(8), 1);
    EXPECT_EQ(ErrorCount(12), 1);
    EXPECT_NE(ReadLog().find("pImageInterface->SetTexture( pImageDesc->m_sFilePath, pImageDesc->m_iTextureFrame )"),
              str::npos);
  }
}

TEST_F(MultiRenderableTest, ImageAndPositionEntriesComeFromTheirLuaTables) {
  struct Case {
    const char* sTable;
    str sFile;
    int iFrame;
    float fKey;
    TVec2 vPosition;
  } cases[] = {
      {"{ file = 'p', frame_number = 5.9, minimum_percent = 33.5, positionX = -2, positionY = 7.25 }", "p", 5,
       33.5f, TVec2(-2.f, 7.25f)},
      {"{}", "", -1, 0.f, TVec2()},
      {"{ frame_number = 0/0, minimum_percent = 1/0, positionX = -1/0 }", "", -1, 0.f, TVec2()},
  };
  for (const Case& c : cases) {
    auto table = Table(c.sTable);
    // Both descriptions read the same table, and minimum_percent becomes the key in each.
    HX2DImageMultipleDesc image;
    HX2DPositionMultipleDesc position;
    ASSERT_EQ(HX2DImageMultipleDesc::LoadFromLua(table.get(), &image), 0);
    ASSERT_EQ(HX2DPositionMultipleDesc::LoadFromLua(table.get(), &position), 0);
    EXPECT_EQ(image.m_sFilePath, c.sFile) << c.sTable;
    EXPECT_EQ(image.m_iTextureFrame, c.iFrame) << c.sTable;
    // Exact comparison works because 33.5, like the positions in the table, has an exact binary
    // form.
    EXPECT_EQ(image.m_fMinimumPercent, c.fKey) << c.sTable;
    EXPECT_EQ(position.m_vPosition, c.vPosition) << c.sTable;
    EXPECT_EQ(position.m_fKey, c.fKey) << c.sTable;
  }
}
