#include <gtest/gtest.h>

#include "engine/render/HX2DImage.h"
#include "engine/render/HX2DTextureDatabase.h"
#include "game/world/MGStaticObject.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/world/DecorFixture.h"

namespace {

class StaticObjectTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    m_sOak = WritePicture("oak", 100, 60);
    ASSERT_NE(m_sOak, "");
  }

  MGStaticObject* BuildStatic(const str& sLua, MGStaticObjectDesc* pDesc = nullptr) {
    return Build<MGStaticObject>(sLua, Class::MG_STATIC_OBJECT, &MGStaticObject::LoadFromLua, pDesc);
  }

  static TSprite* Sprite(HX2DRenderableObject* pObject) { return pObject->GetImage()->GetSprite().get(); }

  // What the save loader does with a static object's block: the level script has built the object again, and the
  // block moves it and shows or hides it.
  static void RunSavedLinesBack(HX2DRenderableObject* pObject, TLuaTable* pSaved) {
    EXPECT_EQ(pSaved->GetString("name", ""), pObject->GetName());
    pObject->SetPosition(TVec2(static_cast<float>(pSaved->GetNumber("positionX", 0)),
                               static_cast<float>(pSaved->GetNumber("positionY", 0))),
                         true);
    pObject->SetVisible(pSaved->GetBoolean("visible", pObject->IsVisible()));
  }

  str m_sOak;
};

} // namespace

TEST_F(StaticObjectTest, TheDescriptionComesBackAndASaveRunBackSavesTheSameLines) {
  const str sLevel = "{ name = 'old \\\\ \"oak\"\\nof the green', image = '" + m_sOak +
                     "', positionX = 120.1234567, positionY = 760, layer = 3, ref_point_x = 12.5, "
                     "use_ref_point_x = true, HUD_name = 'great_oak' }";
  MGStaticObjectDesc desc;
  MGStaticObject* pOak = BuildStatic(sLevel, &desc);
  ASSERT_NE(pOak, nullptr) << ReadLog();
  EXPECT_EQ(pOak->GetHUDName(), "great_oak");

  // What the object describes is what it was built from, and a second object built from that is the same.
  MGStaticObjectDesc out;
  ASSERT_EQ(pOak->Description(&out), 0);
  EXPECT_EQ(out.m_sName, desc.m_sName);
  EXPECT_EQ(out.m_ObjectID, desc.m_ObjectID);
  EXPECT_EQ(out.m_vPosition, desc.m_vPosition);
  EXPECT_EQ(out.m_sTextureFileName, m_sOak);
  EXPECT_EQ(out.m_iFrame, -1);
  EXPECT_EQ(out.m_iLayer, 3);
  EXPECT_EQ(out.m_vRefPoint, TVec2(12.5f, -1.f));
  EXPECT_TRUE(out.m_bUseRefPointX);
  EXPECT_FALSE(out.m_bUseRefPointY);
  EXPECT_EQ(out.m_sHUDName, "great_oak");

  ErrorCodeID result = 1;
  const str sSaved = SaveToText(*pOak, &result);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(sSaved,
            "name = \"old \\\\ \\\"oak\\\"\\nof the green\",\npositionX = 120.123459,\npositionY = 760.000000,\n"
            "visible = true,\n");

  // The player moved and hid it; the save keeps that, and running it back over the level's object restores it.
  pOak->SetPosition(TVec2(-3.25f, 0.1234567f), true);
  pOak->SetVisible(false);
  const str sMoved = SaveToText(*pOak, &result);
  HX2DObjectManager::UnRegisterObject(pOak->GetID());
  MGStaticObject* pAgain = BuildStatic(sLevel);
  ASSERT_NE(pAgain, nullptr);
  auto saved = Table("{" + sMoved + "}");
  RunSavedLinesBack(pAgain, saved.get());
  EXPECT_EQ(SaveToText(*pAgain, &result), sMoved);
  EXPECT_FALSE(Sprite(pAgain)->IsVisible());
}

TEST_F(StaticObjectTest, ItHangsUnderTheRootSpriteOnItsLayerAndIsIndexedInTheWorld) {
  MGStaticObject* pRock = BuildStatic("{ name = 'rock', image = '" + m_sOak + "', positionX = 300, positionY = 200 }");
  ASSERT_NE(pRock, nullptr);
  EXPECT_EQ(Sprite(pRock)->GetParent(), MGBackground::GetInstance()->GetRootSprite().get());
  EXPECT_EQ(Sprite(pRock)->GetLayer(), Layer::FLOOR);
  EXPECT_EQ(InTree().count(pRock->GetID()), 1u);
  EXPECT_EQ(pRock->GetRect(), TRect(250, 170, 350, 230));
  EXPECT_EQ(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "rock"), pRock);

  // Placed outside the world, it is not lost: once it moves in, the rendering list finds it again.
  MGStaticObject* pFar = BuildStatic("{ name = 'far', image = '" + m_sOak + "', positionX = 9000 }");
  ASSERT_NE(pFar, nullptr);
  EXPECT_EQ(InTree().count(pFar->GetID()), 0u);
  pFar->SetPosition(TVec2(0, 0), true);
  EXPECT_EQ(InTree().count(pFar->GetID()), 1u);

  // Unregistered, it leaves the tree and the scene.
  ObjectID id = pRock->GetID();
  size_t uChildren = MGBackground::GetInstance()->GetRootSprite()->GetChildren().size();
  HX2DObjectManager::UnRegisterObject(id);
  EXPECT_EQ(InTree().count(id), 0u);
  EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), uChildren - 1);
}

TEST_F(StaticObjectTest, OnlyPlainTexturesTakeAReferencePointAndAnUnsetAxisKeepsTheCentre) {
  // The pack's frame 3 is 40 wide.
  auto pack = Table("{ texture_pack = 'anim/test/pack.xml' }");
  HX2DTextureDatabaseDesc packDesc;
  HX2DTextureDatabase::LoadFromLua(pack.get(), &packDesc);
  auto* pDatabase = new HX2DTextureDatabase();
  ASSERT_EQ(pDatabase->Create(&packDesc), 0) << ReadLog();

  struct Case {
    str sKeys;
    bool bRefPoint;
    TVec2 vRefPoint;
  };
  const Case cases[] = {
      {"use_ref_point_y = true, ref_point_y = 40", true, TVec2(50, 40)},
      {"use_ref_point_x = true, ref_point_x = 10", true, TVec2(10, 30)},
      {"use_ref_point_x = true, use_ref_point_y = true, ref_point_x = 10, ref_point_y = 20", true, TVec2(10, 20)},
      // A flag without its coordinate anchors at the description's default.
      {"use_ref_point_x = true", true, TVec2(-1, 30)},
      {"ref_point_x = 10, ref_point_y = 20", false, TVec2()},
      {"image = 'anim/test/pack.xml', frame_number = 3, use_ref_point_x = true, ref_point_x = 5", false, TVec2()},
  };
  for (const Case& c : cases) {
    MGStaticObject* pObject = BuildStatic("{ image = '" + m_sOak + "', positionX = 200, positionY = 300, " + c.sKeys + " }");
    ASSERT_NE(pObject, nullptr) << c.sKeys << "\n" << ReadLog();
    const TDrawSpec& spec = Sprite(pObject)->GetSpec();
    EXPECT_EQ(spec.HasRefPoint(), c.bRefPoint) << c.sKeys;
    if (c.bRefPoint) {
      EXPECT_EQ(spec.m_vRefPoint, c.vRefPoint) << c.sKeys;
    }
  }
  // Anchored at (50, 40) on a 100 x 60 picture: the picture reaches 40 above its position and 20 below.
  MGStaticObject* pAnchored = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "Static_0"));
  ASSERT_NE(pAnchored, nullptr);
  EXPECT_EQ(pAnchored->GetRect(), TRect(150, 260, 250, 320));
  MGStaticObject* pFrame = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, "Static_5"));
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetWidth(), 40);
}

TEST_F(StaticObjectTest, WithoutAnImageKeyAnObjectIsReportedAndNotBuilt) {
  struct Case {
    str sLua;
    int iError;
    const char* pExpression;
  };
  const Case cases[] = {
      {"{}", 4, "pDesc->m_sTextureFileName != \"\""},
      {"{ image = '' }", 4, "pDesc->m_sTextureFileName != \"\""},
  };
  for (const Case& c : cases) {
    int iBefore = ErrorCount(c.iError);
    EXPECT_EQ(BuildStatic(c.sLua), nullptr) << c.sLua;
    EXPECT_EQ(ErrorCount(c.iError), iBefore + 1) << c.sLua;
    EXPECT_NE(ReadLog().find(c.pExpression), str::npos) << c.sLua;
  }
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_STATIC_OBJECT), 0u);
  EXPECT_TRUE(InTree().empty());
  EXPECT_TRUE(MGBackground::GetInstance()->GetRootSprite()->GetChildren().empty());
}

// A picture that cannot be had is the image's to report, once; the object is built without it, in the world like
// any other, so that the level around it goes on loading.
TEST_F(StaticObjectTest, APictureThatCannotBeHadIsReportedOnceAndTheObjectIsBuiltWithoutIt) {
  struct Case {
    str sLua;
    const char* pExpression;
  };
  const Case cases[] = {
      {"{ image = 'user:nowhere.png', use_ref_point_x = true }", "pTexture != NULL"},
      {"{ image = 'anim/test/unknown_pack.xml', frame_number = 2 }", "pTextureDatabase != NULL"},
  };
  size_t uBuilt = 0;
  for (const Case& c : cases) {
    const int iBefore = ErrorCount(12);
    const size_t uLog = ReadLog().size();
    MGStaticObject* pObject = BuildStatic(c.sLua);
    ASSERT_NE(pObject, nullptr) << c.sLua << ReadLog();
    ++uBuilt;
    EXPECT_EQ(ErrorCount(12), iBefore + 1) << c.sLua;
    const str sReport = ReadLog().substr(uLog);
    EXPECT_NE(sReport.find(c.pExpression), str::npos) << c.sLua;
    // The object's own steps add nothing to the image's report.
    EXPECT_EQ(sReport.find("ERROR ( Stack )"), str::npos) << sReport;
    EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::MG_STATIC_OBJECT), uBuilt) << c.sLua;
    EXPECT_EQ(InTree().size(), uBuilt) << c.sLua;
    EXPECT_EQ(MGBackground::GetInstance()->GetRootSprite()->GetChildren().size(), uBuilt) << c.sLua;
    EXPECT_EQ(pObject->GetWidth(), 0) << c.sLua;
  }
}
