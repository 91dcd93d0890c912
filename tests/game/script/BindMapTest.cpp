// The map's globals as a level script calls them: Tile{} with its walkable areas, TextureDatabase{},
// FleePositions{}, CheckTiles() and MoveCamera().
#include <set>

#include "engine/render/HX2DTextureDatabase.h"
#include "game/script/MGBindMap.h"
#include "game/world/MGBackgroundTile.h"
#include "game/world/MGCharacter.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/play/GameViewFixture.h"

namespace {

const char* const kPicture = "backgrounds/objects/test_red.png";

// Binds the map globals to the script state, calls them through Run() and then looks at what they
// left behind: tiles in the object registry, pictures under the background's sprite, zones in the
// graph, bounds and camera requests in the background, and the error count kept by m_Host. These
// traces tell a refusal from a success, since the Lua chunk itself still runs to its end.
class BindMapTest : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    ASSERT_EQ(MGRegisterMapGlobals(Script()->GetState()), 0);
    // The flee lists are static members that outlive a test. They are emptied before and after
    // each one, because FleePositions{} appends and the test compares whole lists.
    MGCharacter::sm_vLeftFleePositions.clear();
    MGCharacter::sm_vRightFleePositions.clear();
  }
  void TearDown() override {
    MGCharacter::sm_vLeftFleePositions.clear();
    MGCharacter::sm_vRightFleePositions.clear();
    GameViewTest::TearDown();
  }

  // True means that the chunk ran, not that a global accepted its arguments: a refused Tile{}
  // still gives true here.
  bool Run(const str& sLua) { return Script()->DoLuaString(sLua); }
  str TileCall(int iColumn, int iRow, const str& sPath = "") {
    return lw::Format("Tile{ image = \"%s\", frame_number = -1, path = \"%s\", positionX = %d, positionY = %d }",
                      kPicture, sPath.c_str(), iColumn, iRow);
  }
  MGBackgroundTile* FindTile(const str& sName) {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE))
      if (entry.second->GetName() == sName) return dynamic_cast<MGBackgroundTile*>(entry.second);
    return nullptr;
  }
  size_t TileCount() { return HX2DObjectManager::GetObjectCount(Class::MG_BACKGROUND_TILE); }
  size_t CameraChildren() { return m_pBackground->GetImage()->GetSprite()->GetChildren().size(); }

  static void WriteUserFile(const str& sPath, const str& sText) {
    TFile f;
    ASSERT_TRUE(f.Open(sPath, TFile::kWrite));
    f.Write(sText.data(), static_cast<long>(sText.size()));
    ASSERT_TRUE(f.Close());
  }
};

TEST_F(BindMapTest, ATileIsPlacedNamedRegisteredAndBringsItsWalkableAreas) {
  ASSERT_TRUE(Run("gHandle = " + TileCall(0, 1, "backgrounds/graph/g_0_1.xml")));
  EXPECT_TRUE(Run("assert(type(gHandle) == 'userdata')"));
  MGBackgroundTile* pTile = FindTile("TILE_01");
  ASSERT_NE(pTile, nullptr);
  EXPECT_EQ(HX2DObjectManager::GetClassFromID(pTile->GetID()), Class::MG_BACKGROUND_TILE);
  EXPECT_EQ(pTile->GetColumn(), 0);
  EXPECT_EQ(pTile->GetRow(), 1);
  EXPECT_EQ(pTile->GetImage()->GetPosition(), TVec2(-720, 468));
  EXPECT_EQ(pTile->GetImage()->GetSprite()->GetParent(), m_pBackground->GetImage()->GetSprite().get());
  // The tile's walkable areas are in the graph, under the tile's own zone ids.
  EXPECT_NE(MGGraph::GetInstance()->GetZone(MGGraph::GetTileBaseID(TPoint(0, 1)) + 1), nullptr);
  EXPECT_FALSE(ErrorReported());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

TEST_F(BindMapTest, ATileWhosePathNamesNoFileIsOnlyAPicture) {
  // A missing file and a call with the default path are both accepted: the tile stands and nothing
  // is reported. A file that exists but cannot be used is another matter and refuses the tile.
  ASSERT_TRUE(Run(TileCall(2, 1, "backgrounds/graph/no_such_file.xml")));
  ASSERT_TRUE(Run(TileCall(3, 1)));
  EXPECT_NE(FindTile("TILE_21"), nullptr);
  EXPECT_NE(FindTile("TILE_31"), nullptr);
  EXPECT_EQ(MGGraph::GetInstance()->GetZone(MGGraph::GetTileBaseID(TPoint(2, 1)) + 1), nullptr);
  EXPECT_FALSE(ErrorReported());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

// "TILE_" + column + row, no separator: names clash only once a column or a row takes two digits.
TEST_F(BindMapTest, TileNamesClashOnlyForTwoDigitColumnsOrRows) {
  // Column 1 with row 23 and column 12 with row 3 both spell TILE_123. The first comer keeps the
  // name, so the surviving tile is the one in column 1.
  ASSERT_TRUE(Run(TileCall(1, 23)));
  ASSERT_TRUE(Run(TileCall(12, 3)));
  EXPECT_EQ(TileCount(), 1u) << "the second TILE_123 is refused";
  EXPECT_EQ(FindTile("TILE_123")->GetColumn(), 1);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_EQ(CameraChildren(), 1u) << "the refused tile's picture left with it";

  // The survivor would make the total below 248 instead of 247, so the registry is emptied and its
  // classes are registered again before the sweep.
  HX2DObjectManager::DeleteAll();
  for (const Class::Registration& r : Class::kRegistrations) HX2DObjectManager::RegisterClass(r.id, r.name);
  m_Host.m_iGameWindowErrors = 0;
  // Every column from -9 to 9 with every row from -3 to 9: 247 names, all different.
  ASSERT_TRUE(Run("for c = -9, 9 do for r = -3, 9 do Tile{ image = '" + str(kPicture) +
                  "', positionX = c, positionY = r } end end"));
  // 19 columns times 13 rows make 247. Negative numbers cause no clash because the sign stays with
  // its number: column 1, row -1 gives TILE_1-1 and column -1, row 1 gives TILE_-11.
  EXPECT_EQ(TileCount(), 19u * 13u);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

TEST_F(BindMapTest, ATileWhoseWalkableAreasFailIsNotBuilt) {
  WriteUserFile("user:broken_graph.xml", "<root><graph><sommet id=\"1\"><edge firstPointX=\"0\"/></sommet></graph></root>");
  WriteUserFile("user:no_graph.xml", "<root><paths/></root>");
  WriteUserFile("user:not_xml.xml", "<root><graph>");
  for (const char* sPath : {"user:broken_graph.xml", "user:no_graph.xml", "user:not_xml.xml"}) {
    m_Host.m_iGameWindowErrors = 0;
    ASSERT_TRUE(Run(TileCall(0, 1, sPath)));
    EXPECT_EQ(TileCount(), 0u) << sPath;
    EXPECT_EQ(CameraChildren(), 0u) << sPath;
    EXPECT_EQ(m_Host.m_iGameWindowErrors, 1) << sPath;
  }
  EXPECT_NE(ReadLog().find("\"pGraph->AddPaths( &graph, TPoint( iPositionX, iPositionY ) )\""), str::npos);
  EXPECT_NE(ReadLog().find("not_xml.xml"), str::npos) << "the file that cannot be read is named";
}

TEST_F(BindMapTest, AFullTileClassRefusesTheNextTile) {
  // 247 single-digit places and 8 more with two-digit columns that clash with none of them: 255, the most a class
  // holds.
  ASSERT_TRUE(Run("for c = -9, 9 do for r = -3, 9 do Tile{ image = '" + str(kPicture) +
                  "', positionX = c, positionY = r } end end "
                  "for c = 50, 57 do Tile{ image = '" + str(kPicture) + "', positionX = c, positionY = 0 } end"));
  ASSERT_EQ(TileCount(), 255u);
  ASSERT_EQ(m_Host.m_iGameWindowErrors, 0);
  // Column 60, row 0 would be TILE_600, a name no tile bears yet, so the refusal comes from the
  // lack of a free id and not from a clash.
  ASSERT_TRUE(Run(TileCall(60, 0)));
  EXPECT_EQ(TileCount(), 255u);
  EXPECT_EQ(ErrorCount(ERROR_WRONG_VALUE), 1);
  EXPECT_NE(ReadLog().find("TileID != INVALID_OBJECT_ID"), str::npos);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_EQ(CameraChildren(), 255u);
}

TEST_F(BindMapTest, CheckTilesSetsTheBoundsUnlessTwoTilesShareAPlace) {
  m_pBackground->SetBounds(0.f, 10.f, 0.f, 10.f);
  ASSERT_TRUE(Run(TileCall(0, 1) + " " + TileCall(5, 4) + " CheckTiles()"));
  EXPECT_EQ(m_pBackground->GetMinX(), -1744.f);
  EXPECT_EQ(m_pBackground->GetMaxX(), 1744.f);
  EXPECT_EQ(m_pBackground->GetMinY(), -44.f);
  EXPECT_EQ(m_pBackground->GetMaxY(), 1756.f);
  EXPECT_FALSE(ErrorReported());

  // Tile{} never builds two tiles on one place (their names would clash); a tile registered by other means can.
  auto* pTwin = new MGBackgroundTile(kPicture, 5, 4, -1);
  // TILE_54 already stands at (5, 4). The other name lets this tile through registration, which
  // leaves the repeated place for CheckTiles() to find.
  pTwin->SetIdentity("twin", HX2DObjectManager::GetAvailableID(Class::MG_BACKGROUND_TILE));
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTwin), 0);
  m_pBackground->SetBounds(0.f, 10.f, 20.f, 30.f);
  ASSERT_TRUE(Run("CheckTiles()"));
  // Places go into a set as (row, column). The second insert of (4, 5) adds nothing, its .second
  // is false, and that failed check is what the log quotes.
  EXPECT_EQ(ErrorCount(ERROR_DUPLICATE_ELEMENT), 1);
  EXPECT_NE(ReadLog().find("\"sPlaces.insert( std::make_pair( pTile->GetRow(), pTile->GetColumn() ) ).second\""),
            str::npos);
  EXPECT_TRUE(ErrorReported());
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_EQ(m_pBackground->GetMinX(), 0.f);
  EXPECT_EQ(m_pBackground->GetMaxX(), 10.f);
  EXPECT_EQ(m_pBackground->GetMinY(), 20.f);
  EXPECT_EQ(m_pBackground->GetMaxY(), 30.f);
}

TEST_F(BindMapTest, TextureDatabasesLoadTheirPackOrAreReported) {
  // The pack's path also serves as the object's name, which is how the lookup below finds it.
  ASSERT_TRUE(Run("TextureDatabase{ texture_pack = 'anim/test/pack.xml', layer = 2 }"));
  auto* pDatabase = dynamic_cast<HX2DTextureDatabase*>(
      HX2DObjectManager::GetObject(Class::HX2D_TEXTURE_DATABASE, "anim/test/pack.xml"));
  ASSERT_NE(pDatabase, nullptr);
  EXPECT_EQ(pDatabase->GetSprite()->GetLayer(), 2);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);

  ASSERT_TRUE(Run("TextureDatabase{ texture_pack = 'anim/test/no_such_pack.xml' }"));
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::HX2D_TEXTURE_DATABASE), 1u);
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 1);
  EXPECT_TRUE(ErrorReported());
}

TEST_F(BindMapTest, FleePositionsAddUpInTableOrder) {
  ASSERT_TRUE(Run("FleePositions{ left_positions = { { -300, 800 }, { -250.5, 1000 } }, "
                  "right_positions = { { 300, 1060 } } }"));
  ASSERT_TRUE(Run("FleePositions{ left_positions = { { -450, 900 } } }"));
  ASSERT_TRUE(Run("FleePositions{}"));
  EXPECT_EQ(MGCharacter::sm_vLeftFleePositions,
            std::vector<TVec2>({TVec2(-300, 800), TVec2(-250.5f, 1000), TVec2(-450, 900)}));
  EXPECT_EQ(MGCharacter::sm_vRightFleePositions, std::vector<TVec2>({TVec2(300, 1060)}));

  // What is not a point is left out with a warning; a missing coordinate is 0.
  ASSERT_TRUE(Run("FleePositions{ right_positions = { 'here', { 1, 0/0 }, { 1/0, 2 }, { 7 }, { 8, 9 } } }"));
  // Of the five entries two survive: the string is no table, 0/0 is not a number and 1/0 is
  // infinite, while { 7 } becomes (7, 0) and { 8, 9 } is taken as it is.
  EXPECT_EQ(MGCharacter::sm_vRightFleePositions,
            std::vector<TVec2>({TVec2(300, 1060), TVec2(7, 0), TVec2(8, 9)}));
  EXPECT_FALSE(ErrorReported());
  EXPECT_NE(ReadLog().find("FleePositions"), str::npos);
}

TEST_F(BindMapTest, MoveCameraReachesTheGamesBackgroundAndOnlyWarnsWithoutOne) {
  m_pBackground->SetViewPoint(0.f, 900.f);
  ASSERT_TRUE(Run("MoveCamera(200, 850, 400, 'OnArrived')"));
  EXPECT_TRUE(m_pBackground->IsCameraMoving());
  EXPECT_EQ(m_pBackground->GetCameraRequest(), TVec2(200, 850));
  EXPECT_EQ(m_pBackground->GetCameraSpeed(), 400.f);
  EXPECT_EQ(m_pBackground->GetEndMoveCallback(), "OnArrived");

  // A point or a speed that is not a number reaches the background as such, which refuses it: the move under way
  // goes on, and each refusal is reported.
  const char* refused[] = {"MoveCamera(0/0, 0/0, 100, 'Lost')", "MoveCamera(1e300, 5, 100, 'Lost')",
                           "MoveCamera(5, 1/0, 100, 'Lost')", "MoveCamera(5, 5, 'fast', 'Lost')",
                           "MoveCamera(5, 5, 0/0, 'Lost')", "MoveCamera()"};
  for (const char* sCall : refused) {
    // The log keeps growing, so the search starts from its present end; otherwise the first
    // refusal's text would satisfy the check for the later calls.
    size_t uLogBefore = ReadLog().size();
    ASSERT_TRUE(Run(sCall)) << sCall;
    EXPECT_EQ(m_pBackground->GetCameraRequest(), TVec2(200, 850)) << sCall;
    EXPECT_EQ(m_pBackground->GetEndMoveCallback(), "OnArrived") << sCall;
    EXPECT_NE(ReadLog().find("std::isfinite", uLogBefore), str::npos) << sCall << ": " << ReadLog();
  }

  // The game is gone but the global stays: it does nothing, and says so.
  MGBackground::DestroyInstance();
  // The instance is destroyed, so the fixture's pointer would dangle. CameraChildren() goes
  // through it and must not be called from here on.
  m_pBackground = nullptr;
  size_t uLogBefore = ReadLog().size();
  ASSERT_TRUE(Run("MoveCamera(200, 850, 400, 'OnArrived') CheckTiles() " + TileCall(0, 0)));
  EXPECT_NE(ReadLog().find("MoveCamera", uLogBefore), str::npos) << "the warning names the global";
  EXPECT_EQ(TileCount(), 0u);
  // The count covers the whole test: one for CheckTiles() and one for Tile{}, hence none for the
  // six refused moves or for MoveCamera() without a background.
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 2) << "CheckTiles and Tile need the background";
}

} // namespace

// A camera move's end function may start the next move through the Lua global.
TEST_F(BindMapTest, TheEndFunctionOfACameraMoveMayStartTheNextMove) {
  ASSERT_EQ(MGRegisterMapGlobals(Script()->GetState()), 0);
  // The end functions add 1 and 10, so gLegs tells which of them ran and how often: 1 after the
  // first leg, 11 after both, 2 if the first had run twice.
  ASSERT_TRUE(Script()->DoLuaString("gLegs = 0\n"
                                    "function FirstLeg() gLegs = gLegs + 1; MoveCamera(0, 900, 100000, 'SecondLeg') end\n"
                                    "function SecondLeg() gLegs = gLegs + 10 end"));
  m_pBackground->SetViewPoint(0.f, 900.f);
  m_pBackground->MoveCamera(500.f, 900.f, 100000.f, "FirstLeg");
  m_pBackground->UpdateCameraMove(50.f);
  m_pBackground->UpdateCameraMove(50.f);
  EXPECT_EQ(EvalNumber("gLegs"), 1);
  // A background that cleared its move after calling the end function would wipe out the leg that
  // FirstLeg() has just started.
  EXPECT_TRUE(m_pBackground->IsCameraMoving());
  EXPECT_EQ(m_pBackground->GetEndMoveCallback(), "SecondLeg") << "the next move keeps its own end function";
  m_pBackground->UpdateCameraMove(50.f);
  m_pBackground->UpdateCameraMove(50.f);
  EXPECT_EQ(EvalNumber("gLegs"), 11);
  EXPECT_EQ(m_pBackground->GetViewPoint(), TVec2(0.f, 900.f));
  EXPECT_FALSE(ErrorReported());
}
