#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>

#include "game/ai/GraphTestSupport.h"

namespace {

int CountOf(const std::vector<HX2DZone*>& v, const HX2DZone* p) {
  return static_cast<int>(std::count(v.begin(), v.end(), p));
}

} // namespace

TEST(MGGraphIdTest, TileBaseIDsCountNegativeIndicesFromOneHundred) {
  struct Case {
    TPoint tile;
    int iBase;
  } cases[] = {{{0, 0}, 0},
               {{1, 3}, 1 * 1000000 + 3 * 1000},
               {{-2, 0}, 102 * 1000000},
               {{-1, -1}, 101 * 1000000 + 101 * 1000},
               {{-1, 0}, 101 * 1000000}};
  for (const Case& c : cases) EXPECT_EQ(MGGraph::GetTileBaseID(c.tile), c.iBase) << c.tile.x << "," << c.tile.y;
}

class MGGraphLoadTest : public GraphTest {};

TEST_F(MGGraphLoadTest, ZonesTakeTheTileBaseIdAndGraphCoordinates) {
  ASSERT_EQ(LoadTile(XmlRect(7, 100, 100, 300, 200), TPoint(-1, 0)), ERROR_NONE);
  HX2DZone* pZone = m_pGraph->GetZone(101000007);
  ASSERT_NE(pZone, nullptr);
  EXPECT_EQ(pZone->m_iAreaID, 101000007);
  EXPECT_EQ(pZone->m_lLines[0].m_vStart, TVec2(-700, 100));
  EXPECT_EQ(pZone->m_Waypoint, TVec2(-600, 150));
  EXPECT_EQ(pZone->m_BoundingRect, TRect(-700, 100, -500, 200));
  // The map point over the waypoint finds the zone through the grid.
  HX2DZone* pFound = nullptr;
  EXPECT_TRUE(m_pGraph->IsPositionInThePath(TVec2(-1000, -150), &pFound));
  EXPECT_EQ(pFound, pZone);
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, SeamShiftMovesOnlyLinesLyingAlongATileBorder) {
  // Unmatched "outborder" lines wait in the pending list exactly where the graph placed them.
  struct Case {
    TPoint tile;
    TVec2 a, b;
    TVec2 placedA, placedB;
  } cases[] = {
      {{0, 0}, {799, 0}, {799, 599}, {799.5f, 0}, {799.5f, 599}},
      {{1, 0}, {0, 0}, {0, 599}, {799.5f, 0}, {799.5f, 599}},
      {{0, 0}, {799, 0}, {400, 599}, {799, 0}, {400, 599}},
      {{0, 0}, {0, 0}, {0, 300}, {-0.5f, 0}, {-0.5f, 300}},
      {{0, 1}, {10, 599}, {700, 599}, {10, 1199.5f}, {700, 1199.5f}},
      {{0, 2}, {10, 0}, {700, 0}, {10, 1199.5f}, {700, 1199.5f}},
      {{-1, 0}, {799, 10}, {799, 20}, {-0.5f, 10}, {-0.5f, 20}},
  };
  for (const Case& c : cases) {
    MGGraph::DestroyInstance();
    m_pGraph = MGGraph::CreateInstance();
    ASSERT_EQ(LoadTile(XmlOutBorder(1, c.a, c.b), c.tile), ERROR_NONE);
    ASSERT_EQ(m_pGraph->GetPendingOutBorders().size(), 1u);
    const HX2DLine& line = m_pGraph->GetPendingOutBorders().front().first;
    EXPECT_EQ(line.m_vStart, c.placedA) << c.a.x << "," << c.a.y;
    EXPECT_EQ(line.m_vEnd, c.placedB) << c.b.x << "," << c.b.y;
  }
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, SeamZonesLinkInEitherLoadOrderAndLineDirection) {
  // A zone on each side of the seam between tiles (0, 0) and (1, 0), each with corners on three
  // borders: once placed, both seam edges run from graph (799.5, -0.5) to (799.5, 599.5).
  const str left = XmlZone(1, {{500, 0}, {799, 0}, {799, 599}, {500, 599}});
  const str right = XmlZone(2, {{0, 0}, {300, 0}, {300, 599}, {0, 599}});
  for (int iCase = 0; iCase < 4; ++iCase) {
    MGGraph::DestroyInstance();
    m_pGraph = MGGraph::CreateInstance();
    const bool bRightFirst = (iCase & 1) != 0;
    const bool bReversed = (iCase & 2) != 0;
    const str leftTile = left + XmlOutBorder(1, {799, 0}, {799, 599});
    const str rightTile = right + (bReversed ? XmlOutBorder(2, {0, 599}, {0, 0}) : XmlOutBorder(2, {0, 0}, {0, 599}));
    ASSERT_EQ(LoadTile(bRightFirst ? rightTile : leftTile, bRightFirst ? TPoint(1, 0) : TPoint(0, 0)), ERROR_NONE);
    EXPECT_EQ(m_pGraph->GetPendingOutBorders().size(), 1u);
    ASSERT_EQ(LoadTile(bRightFirst ? leftTile : rightTile, bRightFirst ? TPoint(0, 0) : TPoint(1, 0)), ERROR_NONE);
    EXPECT_TRUE(m_pGraph->GetPendingOutBorders().empty()) << iCase;

    HX2DZone* pLeft = m_pGraph->GetZone(1);
    HX2DZone* pRight = m_pGraph->GetZone(1000000 + 2);
    ASSERT_TRUE(pLeft && pRight);
    ASSERT_EQ(pLeft->m_lNeighbours, std::vector<HX2DZone*>{pRight}) << iCase;
    ASSERT_EQ(pRight->m_lNeighbours, std::vector<HX2DZone*>{pLeft}) << iCase;
    // Only the seam edges became passages.
    const HX2DLine seam(TVec2(799.5f, -0.5f), TVec2(799.5f, 599.5f));
    for (const HX2DZone* pZone : {pLeft, pRight}) {
      int iLinked = 0;
      for (const HX2DLine& line : pZone->m_lLines) {
        if (!line.m_bLinked) continue;
        ++iLinked;
        EXPECT_TRUE(line.HasSameEnds(seam));
      }
      EXPECT_EQ(iLinked, 1);
    }
    // And the walk across the seam is free.
    EXPECT_TRUE(m_pGraph->IsDirectPath(TVec2(200, 0), TVec2(600, 0))) << iCase;
  }
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, SeamShiftCarriesTheCornersSoZonesStayClosed) {
  // Two zones stacked against the right border of tile (0, 0), not linked: the wall between them
  // must reach the moved border edges, or a walk slips through beside the seam.
  ASSERT_EQ(LoadTile(XmlRect(1, 500, 100, 799, 300) + XmlRect(2, 500, 300, 799, 500), TPoint(0, 0)), ERROR_NONE);
  const TVec2 vAbove = MGGraph::ConvertToMapPosition(TVec2(799.2f, 250.f));
  const TVec2 vBelow = MGGraph::ConvertToMapPosition(TVec2(799.2f, 350.f));
  ASSERT_TRUE(m_pGraph->IsPositionInThePath(vAbove));
  ASSERT_TRUE(m_pGraph->IsPositionInThePath(vBelow));
  EXPECT_FALSE(m_pGraph->IsDirectPath(vAbove, vBelow));
  std::list<TVec2> path;
  EXPECT_FALSE(m_pGraph->IsAtteignable(vAbove, vBelow, path));
  for (int id : {1, 2}) {
    const HX2DZone* pZone = m_pGraph->GetZone(id);
    ASSERT_NE(pZone, nullptr);
    EXPECT_TRUE(pZone->IsValid()) << id;
    EXPECT_EQ(pZone->m_lLines[1].m_vStart.x, 799.5f) << id;
  }

  // Every corner written on a border moves with it, both ways at a tile corner; corners inside stay.
  ASSERT_EQ(LoadTile(XmlZone(1, {{500, 0}, {799, 0}, {799, 599}, {400, 599}, {300, 300}}), TPoint(0, 1)), ERROR_NONE);
  const HX2DZone* pCorner = m_pGraph->GetZone(1001);
  ASSERT_NE(pCorner, nullptr);
  EXPECT_TRUE(pCorner->IsValid());
  const std::vector<TVec2> placed = {{500, 599.5f}, {799.5f, 599.5f}, {799.5f, 1199.5f}, {400, 1199.5f}, {300, 900}};
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(pCorner->m_lLines[i].m_vStart, placed[i]) << i;
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, BadGraphElementsAreReportedAndKeepTheTileOutOfTheGrid) {
  const str good = XmlRect(1, 100, 100, 300, 300) + XmlRect(2, 300, 100, 500, 300) + XmlBorder(1, 2);
  struct Case {
    const char* name;
    str body;
    ErrorCodeID result;
    bool bReported;
    std::vector<const char*> log;  // in this order
  } cases[] = {
      {"unknown element", good + "<path/>", ERROR_INIT_FAILED, false, {"<path>"}},
      {"waypoint outside",
       good + XmlZone(3, {{0, 0}, {50, 80}, {100, 0}, {50, 100}}),
       1,
       true,
       {"ERROR ( ID : 19 )", "\"IsInside( m_Waypoint )\"", "ERROR ( Stack ): \"pZone->BuildWaypoint()\""}},
      {"gap between edges",
       good + "<sommet id=\"3\">" + XmlLine("e", {0, 0}, {50, 0}) + XmlLine("e", {50, 1}, {50, 50}) +
           XmlLine("e", {50, 50}, {0, 0}) + "</sommet>",
       1,
       true,
       {"ERROR ( ID : 19 )", "\"pZone->IsValid()\""}},
      {"zone without edges", good + "<sommet id=\"3\"/>", 1, true, {"ERROR ( ID : 19 )", "\"pZone->IsValid()\""}},
      {"border naming a later zone",
       good + XmlBorder(2, 3) + XmlRect(3, 500, 100, 700, 300),
       1,
       true,
       {"ERROR ( ID : 19 )", "\"itFindSecond != m_mNodes.end()\"", "ERROR ( Stack ): \"CreateLink( iFirstID, iSecondID )\""}},
      {"border naming an unknown first zone",
       good + XmlBorder(9, 1),
       1,
       true,
       {"\"itFindFirst != m_mNodes.end()\"", "\"CreateLink( iFirstID, iSecondID )\""}},
      {"border between zones that share no edge",
       good + XmlRect(3, 600, 100, 700, 300) + XmlBorder(1, 3),
       1,
       true,
       {"ERROR ( ID : 22 )", "\"bOk\"", "\"CreateLink( iFirstID, iSecondID )\""}},
      {"zone linked to itself", good + XmlBorder(2, 2), 1, true, {"ERROR ( ID : 19 )", "\"iFirstID != iSecondID\""}},
      {"missing coordinate",
       good + "<sommet id=\"3\"><e firstPointX=\"0\" firstPointY=\"0\" secondPointX=\"9\"/></sommet>",
       1,
       true,
       {"\"secondPointY\"", "is missing", "ERROR ( ID : 19 )"}},
      {"coordinate not a number",
       good + "<sommet id=\"3\"><e firstPointX=\"0\" firstPointY=\"12abc\" secondPointX=\"9\" secondPointY=\"0\"/>"
              "</sommet>",
       1,
       true,
       {"\"firstPointY\"", "12abc", "ERROR ( ID : 19 )"}},
      {"coordinate not finite",
       good + "<sommet id=\"3\"><e firstPointX=\"nan\" firstPointY=\"0\" secondPointX=\"9\" secondPointY=\"0\"/>"
              "</sommet>",
       1,
       true,
       {"\"firstPointX\"", "ERROR ( ID : 19 )"}},
      {"id not a number", good + "<sommet id=\"three\"/>", 1, true, {"\"id\"", "ERROR ( ID : 19 )"}},
      {"border without second area", good + "<border firstArea=\"1\"/>", 1, true, {"\"secondArea\"", "is missing"}},
      {"outborder without linked area",
       good + XmlLine("outborder", {799, 0}, {799, 599}),
       1,
       true,
       {"\"linkedArea\"", "is missing"}},
      // Flat zones would take in every point along their line.
      {"zone of no area",
       good + XmlZone(3, {{600, 100}, {650, 150}, {700, 200}}),
       1,
       true,
       {"\"id\"", "encloses no area", "ERROR ( ID : 19 )", "HasArea"}},
      {"zone of no area, corners repeated",
       good + XmlZone(3, {{600, 100}, {700, 100}, {600, 100}, {700, 100}}),
       1,
       true,
       {"encloses no area", "ERROR ( ID : 19 )"}},
      // Local ids outside 0 to 999 are other tiles' ids: -1 here is 999 on tile (0, 0).
      {"negative zone id", good + XmlRect(-1, 600, 100, 700, 300), 1, true, {"\"id\"", "0 to 999", "ERROR ( ID : 19 )"}},
      {"zone id of 1000", good + XmlRect(1000, 600, 100, 700, 300), 1, true, {"\"id\"", "0 to 999"}},
      {"border naming a negative id",
       good + XmlBorder(1, -1),
       1,
       true,
       {"\"secondArea\"", "0 to 999", "ERROR ( ID : 19 )"}},
      {"outborder naming a negative id",
       good + XmlOutBorder(-1, {0, 100}, {0, 300}),
       1,
       true,
       {"\"linkedArea\"", "0 to 999"}},
      // The lookup grid covers graph x -1600 to 2496 and y 0 to 2560; tile (1, 0) starts at x 800.
      {"corner above the grid",
       good + XmlZone(3, {{600, 100}, {700, -10}, {700, 200}}),
       1,
       true,
       {"\"secondPointY\"", "beyond the lookup grid: -10", "ERROR ( ID : 19 )"}},
      {"corner right of the grid",
       good + XmlRect(3, 600, 100, 1700, 200),
       1,
       true,
       {"\"secondPointX\"", "beyond the lookup grid: 1700", "ERROR ( ID : 19 )"}},
      {"outborder below the grid",
       good + XmlOutBorder(1, {799, 100}, {799, 2600}),
       1,
       true,
       {"\"secondPointY\"", "beyond the lookup grid"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    // A good tile before and after the bad one: the rest of the map loads and works.
    ASSERT_EQ(LoadTile(good, TPoint(0, 0)), ERROR_NONE);
    EXPECT_EQ(LoadTile(c.body, TPoint(1, 0)), c.result) << c.name;
    ASSERT_EQ(LoadTile(good, TPoint(0, 1)), ERROR_NONE) << c.name;
    EXPECT_EQ(ErrorReported(), c.bReported) << c.name;
    const str log = ReadLog();
    size_t pos = 0;
    for (const char* text : c.log) {
      pos = log.find(text, pos);
      EXPECT_NE(pos, str::npos) << c.name << ": " << text << "\n" << log;
      if (pos == str::npos) break;
    }
    // No zone of the failed tile is walkable; the good tiles are.
    EXPECT_FALSE(m_pGraph->IsPositionInThePath(TVec2(1000 - 400, 200 - 300))) << c.name;
    EXPECT_TRUE(m_pGraph->IsPositionInThePath(TVec2(200 - 400, 200 - 300))) << c.name;
    EXPECT_TRUE(m_pGraph->IsPositionInThePath(TVec2(200 - 400, 800 - 300))) << c.name;
    EXPECT_TRUE(m_pGraph->IsDirectPath(TVec2(150 - 400, 800 - 300), TVec2(450 - 400, 800 - 300))) << c.name;
    // A link that failed made no neighbours.
    for (const auto& node : m_pGraph->GetNodes()) {
      for (const HX2DZone* pNeighbour : node.second->m_lNeighbours) {
        HX2DLine shared;
        EXPECT_TRUE(node.second->FindCommonLine(*pNeighbour, shared)) << c.name;
      }
    }
  }
}

TEST_F(MGGraphLoadTest, TileWithoutGraphElementIsRefusedForTheCallerToReport) {
  EXPECT_EQ(LoadDocument("<root><other/></root>", TPoint(0, 0)), ERROR_INIT_FAILED);
  EXPECT_EQ(m_pGraph->AddPaths(nullptr, TPoint(0, 0)), ERROR_INIT_FAILED);
  EXPECT_TRUE(m_pGraph->GetNodes().empty());
  EXPECT_FALSE(ErrorReported());
  // A tile index too far off for zone ids is a reported error.
  EXPECT_EQ(LoadTile(XmlRect(1, 0, 0, 10, 10), TPoint(1000, 0)), 1);
  EXPECT_TRUE(ErrorReported());
}

TEST_F(MGGraphLoadTest, RepeatedLinksAndIdsKeepTheirDocumentedEffects) {
  ASSERT_EQ(LoadTile(XmlRect(1, 100, 100, 300, 300) + XmlRect(2, 300, 100, 500, 300) + XmlBorder(1, 2) +
                         XmlBorder(2, 1) + XmlRect(1, 100, 400, 300, 500),
                     TPoint(0, 0)),
            ERROR_NONE);
  HX2DZone* p1 = m_pGraph->GetZone(1);
  HX2DZone* p2 = m_pGraph->GetZone(2);
  EXPECT_EQ(CountOf(p1->m_lNeighbours, p2), 2);
  EXPECT_EQ(CountOf(p2->m_lNeighbours, p1), 2);
  // The second zone with id 1 cannot be named but is walkable.
  EXPECT_EQ(p1->m_Waypoint, TVec2(200, 200));
  EXPECT_EQ(m_pGraph->GetZoneCount(), 3u);
  HX2DZone* pFound = nullptr;
  ASSERT_TRUE(m_pGraph->IsPositionInThePath(TVec2(200 - 400, 450 - 300), &pFound));
  EXPECT_NE(pFound, p1);
  EXPECT_EQ(pFound->m_iAreaID, 1);
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, PendingSeamLineLinksWhenItsPartnerArrivesAndStaysWhenTheLinkFails) {
  ASSERT_EQ(LoadTile(XmlRect(1, 500, 100, 799, 300) + XmlOutBorder(1, {799, 100}, {799, 300}), TPoint(0, 0)),
            ERROR_NONE);
  ASSERT_EQ(m_pGraph->GetPendingOutBorders().size(), 1u);
  // The partner line names a zone that does not exist: reported, and the line keeps waiting.
  EXPECT_EQ(LoadTile(XmlRect(1, 0, 100, 200, 300) + XmlOutBorder(5, {0, 300}, {0, 100}), TPoint(1, 0)), 1);
  EXPECT_NE(ReadLog().find("ERROR ( Stack ): \"CreateLink( itEachLine->second, iAreaID )\""), str::npos) << ReadLog();
  EXPECT_EQ(m_pGraph->GetPendingOutBorders().size(), 1u);
  EXPECT_TRUE(m_pGraph->GetZone(1)->m_lNeighbours.empty());
}

// A tile full of "outborder" lines whose partners never come (a hundred thousand once took 38 seconds to load, each
// line compared with every one waiting before it): each line is compared with one waiting line at most, and the
// one partner that does come still finds its line among them.
TEST_F(MGGraphLoadTest, ManyUnmatchedSeamLinesLoadInOnePassAndTheOneMatchedStillLinks) {
  const int kUnmatched = 100000;
  str tile = XmlRect(1, 500, 100, 799, 300);
  tile.reserve(static_cast<size_t>(kUnmatched) * 110);
  // Short lines inside the tile, none of them along a border: every one of them distinct.
  for (int i = 0; i < kUnmatched; ++i) {
    const float x = static_cast<float>(1 + i % 797), y = static_cast<float>(1 + i / 797);
    tile += XmlOutBorder(1, {x, y}, {x + 1, y + 1});
  }
  tile += XmlOutBorder(1, {799, 100}, {799, 300});
  ASSERT_EQ(LoadTile(tile, TPoint(0, 0)), ERROR_NONE);
  ASSERT_EQ(m_pGraph->GetPendingOutBorders().size(), static_cast<size_t>(kUnmatched) + 1);
  ASSERT_EQ(LoadTile(XmlRect(1, 0, 100, 200, 300) + XmlOutBorder(1, {0, 300}, {0, 100}), TPoint(1, 0)), ERROR_NONE);
  EXPECT_EQ(m_pGraph->GetPendingOutBorders().size(), static_cast<size_t>(kUnmatched));
  EXPECT_LE(m_pGraph->GetOutBorderComparisonCount(), static_cast<uint64_t>(kUnmatched) + 2);
  HX2DZone* pLeft = m_pGraph->GetZone(1);
  HX2DZone* pRight = m_pGraph->GetZone(1000000 + 1);
  ASSERT_TRUE(pLeft && pRight);
  EXPECT_EQ(pLeft->m_lNeighbours, std::vector<HX2DZone*>{pRight});
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphLoadTest, GridListsEachZoneOnceAndOnlyInsideItsBounds) {
  const str tile = XmlRect(1, 100, 100, 300, 300) + XmlRect(2, 300, 100, 500, 300) + XmlBorder(1, 2);
  ASSERT_EQ(LoadTile(tile, TPoint(0, 0)), ERROR_NONE);
  ASSERT_EQ(LoadTile(tile, TPoint(0, 0)), ERROR_NONE);  // the same tile again
  // A zone reaching the grid's right end (graph x 2496, the start of a 65th column): clipped,
  // nothing wraps.
  ASSERT_EQ(LoadTile(XmlRect(1, 0, 0, 96, 599), TPoint(3, 0)), ERROR_NONE);
  const HX2DZoneGrid& grid = m_pGraph->GetGrid();
  ASSERT_EQ(grid.size(), 2560u);
  for (size_t i = 0; i < grid.size(); ++i) {
    const std::set<HX2DZone*> unique(grid[i].begin(), grid[i].end());
    EXPECT_EQ(unique.size(), grid[i].size()) << "cell " << i;
  }
  HX2DZone* pFar = m_pGraph->GetZone(3000001);
  ASSERT_NE(pFar, nullptr);
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 64; ++column) {
      const bool bListed = CountOf(grid[static_cast<size_t>(row * 64 + column)], pFar) > 0;
      // Graph x 2400 is column 62; rows 0 to 9 hold y 0 to 640.
      EXPECT_EQ(bListed, column >= 62 && row <= 9) << column << "," << row;
    }
  }
  EXPECT_TRUE(m_pGraph->IsPositionInThePath(TVec2(2450 - 400, 100 - 300)));
  EXPECT_FALSE(m_pGraph->IsPositionInThePath(TVec2(2600 - 400, 100 - 300)));
}
