#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/HX2DRenderHooks.h"
#include "engine/render/HX2DRenderableObject.h"
#include "sdk/gfx/TSprite.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

class RenderableObjectTest : public RenderTest {
 protected:
  // 16 x 16 picture, centred on the object's position.
  std::unique_ptr<TestRenderable> Spark(ObjectID id = 0x0900) {
    return std::make_unique<TestRenderable>("spark", id, "fx/particles/spark");
  }
};

} // namespace

TEST_F(RenderableObjectTest, DescriptionsComeFromLuaAndObjectsSaveWhatChanges) {
  HX2DRenderableObjectDesc desc;
  desc.m_vPosition = TVec2(5, 6);
  auto table = Table("{ positionY = -12.5, visible = false }");
  ASSERT_EQ(HX2DRenderableObject::LoadFromLua(table.get(), &desc), 0);
  EXPECT_EQ(desc.m_vPosition, TVec2(5, -12.5f));
  EXPECT_FALSE(desc.m_bVisible);

  desc.m_sName = "rock";
  desc.m_ObjectID = 0x0901;
  auto rock = Spark();
  ASSERT_EQ(rock->Create(&desc), 0);
  EXPECT_FALSE(rock->IsVisible());
  EXPECT_FALSE(rock->GetImage()->IsVisible());
  EXPECT_EQ(rock->GetImage()->GetPosition(), TVec2(5, -12.5f));

  ErrorCodeID result = 1;
  EXPECT_EQ(SaveToText(*rock, &result),
            "name = \"rock\",\npositionX = 5.000000,\npositionY = -12.500000,\nvisible = false,\n");
  EXPECT_EQ(result, 0);
  // A short write fails the save with ERROR_FILE_WRITE, and that line is all the log gains.
  SaveToText(*rock, &result, 30);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ErrorCount(16), 1);
  EXPECT_EQ(ReadLog().find("ERROR ( Stack )"), str::npos) << ReadLog();
}

TEST_F(RenderableObjectTest, PositionsBeyondTheWorldLoadAtItsEdgeAndNonFiniteOnesLoadAsAbsent) {
  struct Case {
    const char* lua;
    float expectedX;
  };
  const Case cases[] = {
      {"{ positionX = 1e300 }", kWorldLimit},
      {"{ positionX = -1e300 }", -kWorldLimit},
      // Past the int range a picture's rectangle had no value (2^31 once came back as -2^31).
      {"{ positionX = 2^31 }", kWorldLimit},
      {"{ positionX = -999999.5 }", -999999.5f},
      // A NaN or an infinity would go on into the save as "-nan" or "inf", which no longer runs.
      {"{ positionX = 0/0 }", 7.f},
      {"{ positionX = 1/0 }", 7.f},
      {"{ positionX = -1/0 }", 7.f},
  };
  for (const Case& c : cases) {
    HX2DRenderableObjectDesc desc;
    desc.m_vPosition.x = 7.f;
    auto table = Table(c.lua);
    ASSERT_EQ(HX2DRenderableObject::LoadFromLua(table.get(), &desc), 0) << c.lua;
    EXPECT_EQ(desc.m_vPosition.x, c.expectedX) << c.lua;
  }
}

TEST_F(RenderableObjectTest, SavedLinesRunBackIntoTheSameObject) {
  // Loads a renderable the way its Lua constructor does, creates it and saves it.
  auto LoadAndSave = [this](const str& sTable, HX2DRenderableObjectDesc& desc) {
    auto table = Table(sTable);
    EXPECT_EQ(HX2DObject::LoadFromLua(table.get(), &desc, "Thing_0", 0x0910), 0);
    EXPECT_EQ(HX2DRenderableObject::LoadFromLua(table.get(), &desc), 0);
    TestRenderable object("", INVALID_OBJECT_ID, "fx/particles/spark");
    EXPECT_EQ(object.Create(&desc), 0);
    ErrorCodeID result = 1;
    str sText = SaveToText(object, &result);
    EXPECT_EQ(result, 0);
    return sText;
  };
  const char* tables[] = {
      "{ name = 'old \\\\ \"mill\"\\nby the river', positionX = 0.1234567, positionY = -1e300, visible = false }",
      "{ positionX = 12345678.9, positionY = 1/0 }",
      "{}",
  };
  for (const char* sTable : tables) {
    HX2DRenderableObjectDesc first, second;
    str sSaved = LoadAndSave(sTable, first);
    str sAgain = LoadAndSave("{" + sSaved + "}", second);
    EXPECT_EQ(sAgain, sSaved) << sTable;
    EXPECT_EQ(second.m_sName, first.m_sName) << sTable;
    EXPECT_EQ(second.m_bVisible, first.m_bVisible) << sTable;
  }
  HX2DRenderableObjectDesc third;
  EXPECT_EQ(LoadAndSave("{ name = 'w', positionX = 0.1234567, positionY = 1/0 }", third),
            "name = \"w\",\npositionX = 0.123457,\npositionY = 0.000000,\nvisible = true,\n");

  // What an object describes is what it was created from.
  HX2DRenderableObjectDesc desc, out;
  desc.m_sName = "rock";
  desc.m_ObjectID = 0x0911;
  desc.m_vPosition = TVec2(3.5f, -2.f);
  desc.m_bVisible = false;
  auto rock = Spark(0x0911);
  ASSERT_EQ(rock->Create(&desc), 0);
  ASSERT_EQ(rock->Description(&out), 0);
  EXPECT_EQ(out.m_sName, "rock");
  EXPECT_EQ(out.m_ObjectID, 0x0911);
  EXPECT_EQ(out.m_vPosition, TVec2(3.5f, -2.f));
  EXPECT_FALSE(out.m_bVisible);
  HX2DObjectDesc plain;
  EXPECT_EQ(rock->Description(&plain), 1);  // not a renderable's record
  EXPECT_EQ(ErrorCount(17), 1);
}

TEST_F(RenderableObjectTest, ObjectsDrawUnderTheirParentSpritesAndHitTestThere) {
  auto camera = TSprite::Create();
  camera->SetPosition(-100, -50);
  auto root = TSprite::Create();
  camera->AddChild(root);
  auto obj = Spark();
  obj->SetPosition(TVec2(130, 60), false);
  obj->GetImage()->AttachTo(root);

  EXPECT_EQ(obj->GetParentDrawSpec().m_Matrix.GetTranslation(), TVec2(-100, -50));
  obj->Draw(-1, true);
  obj->Draw(-1, false);
  auto quads = Quads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].TopLeft(), TVec2(22, 2));
  EXPECT_EQ(quads[1].TopLeft(), TVec2(122, 52));
  // The rectangle is in the parent's coordinates (the world), whatever the camera.
  EXPECT_EQ(obj->GetRect(), TRect(122, 52, 138, 68));

  // The spark's corners are transparent: only a precise pick tells them apart.
  TDrawSpec parent = obj->GetParentDrawSpec();
  EXPECT_TRUE(obj->HitTest(TPoint(23, 3), parent));
  obj->SetPrecisePick(true);
  EXPECT_FALSE(obj->HitTest(TPoint(23, 3), parent));
  EXPECT_TRUE(obj->HitTest(TPoint(30, 10), parent));
}

TEST_F(RenderableObjectTest, ScalingByZeroWarnsAndStillScales) {
  auto obj = Spark();
  obj->Scale(0.f, 1.f);
  EXPECT_NE(ReadLog().find("fX != 0.f && fY != 0.f"), str::npos);
  EXPECT_EQ(obj->GetImage()->GetSprite()->GetMatrix().m[0][0], 0.f);
  obj->Scale(-2.f, 3.f);
  EXPECT_EQ(obj->GetImage()->GetSprite()->GetMatrix().m[1][1], 3.f);
}

TEST_F(RenderableObjectTest, QuadTreeLinksFollowTheObject) {
  HX2DRenderableObject::QuadTree tree(3, TPoint(-512, -512), TPoint(512, 512));
  auto obj = Spark();
  obj->SetPosition(TVec2(100, 100), false);
  ASSERT_TRUE(tree.Insert(obj.get()));
  auto* pFirstNode = obj->GetQuadTreeNode();
  ASSERT_NE(pFirstNode, nullptr);
  EXPECT_NE(pFirstNode, &tree);

  // Storing a node over another is ERROR_NOT_NULL_POINTER, and the new node is kept.
  obj->SetQuadTreeNode(&tree);
  EXPECT_EQ(ErrorCount(13), 1);
  EXPECT_EQ(obj->GetQuadTreeNode(), &tree);
  obj->SetQuadTreeNode(nullptr);
  obj->SetQuadTreeNode(pFirstNode);
  EXPECT_EQ(ErrorCount(13), 1);

  // Moving with the update goes to the node that fits; without it the object stays where it was.
  obj->SetPosition(TVec2(-100, 100), true);
  EXPECT_NE(obj->GetQuadTreeNode(), pFirstNode);
  EXPECT_TRUE(obj->GetQuadTreeNode()->GetObjects().count(obj->GetID()));
  auto* pSecondNode = obj->GetQuadTreeNode();
  obj->SetPosition(TVec2(300, 300), false);
  EXPECT_EQ(obj->GetQuadTreeNode(), pSecondNode);

  // An object outside any tree (hidden, or it never fitted) may be moved with the update: nothing happens.
  auto loose = Spark(0x0902);
  loose->SetPosition(TVec2(1, 1), true);
  EXPECT_EQ(loose->GetQuadTreeNode(), nullptr);
  EXPECT_EQ(ErrorCount(8), 0);

  // A destroyed object leaves its node: later queries never see it.
  ObjectID id = obj->GetID();
  obj.reset();
  HX2DRenderableObject::QuadTree::ObjectMap found;
  tree.Query(TRect(-512, -512, 512, 512), found);
  EXPECT_EQ(found.count(id), 0u);
}

TEST_F(RenderableObjectTest, ADestroyedObjectLeavesTheSceneAndAnUnregisteredOneLeavesTheTree) {
  auto root = TSprite::Create();
  auto obj = Spark();
  obj->GetImage()->AttachTo(root);
  ASSERT_EQ(root->GetChildren().size(), 1u);
  obj.reset();
  EXPECT_TRUE(root->GetChildren().empty());

  HX2DRenderableObject::QuadTree tree(2, TPoint(-512, -512), TPoint(512, 512));
  auto* pRegistered = new TestRenderable("reg", 0x0903, "fx/particles/spark");
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pRegistered), 0);
  ASSERT_TRUE(tree.Insert(pRegistered));
  HX2DInstallRenderHooks();
  ASSERT_EQ(HX2DObjectManager::UnRegisterObject(0x0903), 0);
  HX2DRenderableObject::QuadTree::ObjectMap found;
  tree.Query(TRect(-512, -512, 512, 512), found);
  EXPECT_TRUE(found.empty());
  // The same hooks send the platform's asset lines to the error log.
  EXPECT_EQ(TTexture::Get("backgrounds/never"), nullptr);
  HX2DUninstallRenderHooks();
  EXPECT_NE(ReadLog().find("Picture not found: \"backgrounds/never\""), str::npos);
}

TEST_F(RenderableObjectTest, PickingShowsTheSelectionMarker) {
  HX2DIPickable pickable;
  pickable.m_pSelectionSprite->SetVisible(false);
  EXPECT_EQ(pickable.OnPick(TVec2(1, 2)), 0);
  EXPECT_TRUE(pickable.m_bPicked);
  EXPECT_TRUE(pickable.m_pSelectionSprite->IsVisible());
  EXPECT_EQ(pickable.GetPortrait(), nullptr);
}

TEST_F(RenderableObjectTest, AnObjectThatLeftTheWorldComesBackWhenItMovesInsideAgain) {
  HX2DRenderableObject::QuadTree::ObjectMap found;
  auto tree = std::make_unique<HX2DRenderableObject::QuadTree>(3, TPoint(-512, -512), TPoint(512, 512));
  auto obj = Spark();
  obj->SetPosition(TVec2(100, 100), false);
  ASSERT_TRUE(tree->Insert(obj.get()));

  obj->SetPosition(TVec2(2000, 0), true);
  EXPECT_EQ(obj->GetQuadTreeNode(), nullptr);
  obj->SetPosition(TVec2(3000, 0), true);
  EXPECT_EQ(obj->GetQuadTreeNode(), nullptr);
  obj->SetPosition(TVec2(-100, 100), true);
  ASSERT_NE(obj->GetQuadTreeNode(), nullptr);
  tree->Query(TRect(-512, -512, 512, 512), found);
  EXPECT_EQ(found.count(obj->GetID()), 1u);

  // Hidden, it stays out until it is visible again and moves.
  obj->SetPosition(TVec2(2000, 0), true);
  obj->SetVisible(false);
  obj->SetPosition(TVec2(100, 100), true);
  EXPECT_EQ(obj->GetQuadTreeNode(), nullptr);
  obj->SetVisible(true);
  obj->SetPosition(TVec2(100, 100), true);
  EXPECT_NE(obj->GetQuadTreeNode(), nullptr);
  EXPECT_EQ(ErrorCount(8) + ErrorCount(13), 0);

  // Whichever goes first, the object outside the world or its tree, nothing is left pointing at it.
  obj->SetPosition(TVec2(2000, 0), true);
  obj.reset();
  auto other = Spark(0x0901);
  other->SetPosition(TVec2(100, 100), false);
  ASSERT_TRUE(tree->Insert(other.get()));
  other->SetPosition(TVec2(2000, 0), true);
  tree.reset();
  other->SetPosition(TVec2(100, 100), true);
  EXPECT_EQ(other->GetQuadTreeNode(), nullptr);
}
