#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/path/HX2DLine.h"
#include "engine/path/HX2DZone.h"
#include "support/EngineFixture.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

HX2DLine MakeLine(TVec2 a, TVec2 b) {
  HX2DLine line(a, b);
  line.ComputeNormal();
  return line;
}

// Edges through the corners in the order given, closed onto the first; oriented like the graph does.
void FillZone(HX2DZone& zone, const std::vector<TVec2>& corners) {
  for (size_t i = 0; i < corners.size(); ++i) zone.AddLine(MakeLine(corners[i], corners[(i + 1) % corners.size()]));
  zone.ComputeOrientation();
}

const std::vector<TVec2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<TVec2> kSquareOtherWay = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};

} // namespace

TEST(PathZoneTest, NormalsPointOutOfTheZoneWhateverTheCornerOrder) {
  struct Case {
    const std::vector<TVec2>* corners;
    bool bReversed;
  } cases[] = {{&kSquare, false}, {&kSquareOtherWay, true}};
  const std::vector<TVec2> inner = {{5, 5}, {0.5f, 9.5f}, {9.9f, 0.1f}};
  const std::vector<TVec2> outer = {{5, -1}, {11, 5}, {5, 11}, {-1, 5}};
  for (const Case& c : cases) {
    HX2DZone zone;
    FillZone(zone, *c.corners);
    EXPECT_EQ(zone.m_bReversed, c.bReversed);
    for (const HX2DLine& line : zone.m_lLines) {
      EXPECT_EQ(line.m_bReversed, c.bReversed);
      EXPECT_FLOAT_EQ(line.m_vNormal.Length(), 1.f);
      for (const TVec2& p : inner) EXPECT_LT(Dot(p, line.m_vNormal), line.m_fDistance);
    }
    // Each outer point is beyond exactly the edge it faces.
    for (const TVec2& p : outer) {
      int iBeyond = 0;
      for (const HX2DLine& line : zone.m_lLines) iBeyond += Dot(p, line.m_vNormal) > line.m_fDistance ? 1 : 0;
      EXPECT_EQ(iBeyond, 1) << p.x << "," << p.y;
    }
  }
  HX2DZone zone;
  FillZone(zone, kSquare);
  EXPECT_EQ(zone.m_lLines[0].m_vNormal, TVec2(0.f, -1.f));
  EXPECT_EQ(zone.m_lLines[0].m_fDistance, 0.f);
  EXPECT_EQ(zone.m_BoundingRect, TRect(0, 0, 10, 10));
}

TEST(PathZoneTest, IsInsideCountsTheBoundaryButNotTheLinesBeyondIt) {
  HX2DZone zone;
  FillZone(zone, kSquare);
  struct Case {
    TVec2 p;
    bool bInside;
  } cases[] = {
      {{5, 5}, true},         {{10, 5}, true},   {{0, 0}, true},     {{5, 0}, true},
      // Within the tolerance: cross product 0.00005 x 10 = 0.0005.
      {{10.00005f, 5}, true}, {{10.001f, 5}, false}, {{11, 5}, false}, {{5, -0.01f}, false},
      // On the infinite lines of the first edge and of the others, beyond the square.
      {{20, 0}, false},       {{-5, 0}, false},  {{10, 20}, false},  {{-3, 10}, false},
      {{kNaN, 5}, false},     {{5, std::numeric_limits<float>::infinity()}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(zone.IsInside(c.p), c.bInside) << c.p.x << "," << c.p.y;
  HX2DZone empty;
  EXPECT_FALSE(empty.IsInside(TVec2(0, 0)));
}

TEST(PathZoneTest, IsValidNeedsAClosedChainOfAtLeastThreeRealEdges) {
  struct Case {
    const char* name;
    std::vector<std::pair<TVec2, TVec2>> edges;
    bool bValid;
  } cases[] = {
      {"triangle", {{{0, 0}, {4, 0}}, {{4, 0}, {0, 3}}, {{0, 3}, {0, 0}}}, true},
      {"two edges", {{{0, 0}, {4, 0}}, {{4, 0}, {0, 0}}}, false},
      {"none", {}, false},
      {"gap", {{{0, 0}, {4, 0}}, {{4, 0.5f}, {0, 3}}, {{0, 3}, {0, 0}}}, false},
      {"not closed", {{{0, 0}, {4, 0}}, {{4, 0}, {0, 3}}, {{0, 3}, {0, 1}}}, false},
      {"zero length", {{{0, 0}, {4, 0}}, {{4, 0}, {4, 0}}, {{4, 0}, {0, 3}}, {{0, 3}, {0, 0}}}, false},
  };
  for (const Case& c : cases) {
    HX2DZone zone;
    for (const auto& e : c.edges) zone.AddLine(MakeLine(e.first, e.second));
    EXPECT_EQ(zone.IsValid(), c.bValid) << c.name;
  }
}

TEST(PathZoneTest, AreaIsTheSameEitherWayRoundAndZeroForAFlatZoneFarOut) {
  struct Case {
    const char* name;
    std::vector<TVec2> corners;
    float fArea;
  } cases[] = {
      {"square", kSquare, 100.f},
      {"square the other way", kSquareOtherWay, 100.f},
      {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6.f},
      {"flat", {{0, 0}, {5, 5}, {10, 10}}, 0.f},
      // Graph coordinates of the far tiles: float products would not cancel out.
      {"flat far out", {{2301.25f, 2001.5f}, {2351.25f, 2201.5f}, {2401.25f, 2401.5f}}, 0.f},
      {"sliver far out", {{2300, 2000}, {2400, 2000}, {2400, 2000.01f}}, 0.5f},
  };
  for (const Case& c : cases) {
    HX2DZone zone;
    FillZone(zone, c.corners);
    EXPECT_NEAR(zone.GetArea(), c.fArea, 0.01f) << c.name;
  }
  EXPECT_EQ(HX2DZone().GetArea(), 0.f);
}

TEST(PathLineTest, IntersectIncludesEndPointsAndRejectsDegenerateCases) {
  const HX2DLine edge = MakeLine({0, 0}, {10, 0});
  struct Case {
    const char* name;
    TVec2 a, b;
    bool bHit;
    TVec2 point;
  } cases[] = {
      {"crossing", {5, -5}, {5, 5}, true, {5, 0}},
      {"oblique", {0, -2}, {4, 2}, true, {2, 0}},
      {"touches with its end", {3, 0}, {3, 7}, true, {3, 0}},
      {"at the edge's end", {10, -1}, {10, 1}, true, {10, 0}},
      {"short of the edge", {5, 1}, {5, 7}, false, {}},
      {"beyond the edge's end", {11, -1}, {11, 1}, false, {}},
      {"parallel", {0, 1}, {10, 1}, false, {}},
      {"collinear overlap", {-5, 0}, {5, 0}, false, {}},
      {"zero length on the edge", {4, 0}, {4, 0}, false, {}},
      {"zero length off the edge", {4, 2}, {4, 2}, false, {}},
      {"not finite", {kNaN, -1}, {5, 1}, false, {}},
  };
  for (const Case& c : cases) {
    TVec2 out(-99.f, -99.f);
    const bool bHit = edge.Intersect(MakeLine(c.a, c.b), &out);
    EXPECT_EQ(bHit, c.bHit) << c.name;
    if (c.bHit) {
      EXPECT_NEAR(out.x, c.point.x, 1e-5f) << c.name;
      EXPECT_NEAR(out.y, c.point.y, 1e-5f) << c.name;
    } else {
      EXPECT_EQ(out, TVec2(-99.f, -99.f)) << c.name;
    }
  }
}

TEST(PathZoneTest, NearestIntersectionIsTheWallCrossingClosestToTheStart) {
  HX2DZone zone;
  FillZone(zone, kSquare);
  TVec2 out;
  // Through the left and the right wall: the left one is met first from this side, the right one
  // from the other.
  ASSERT_TRUE(zone.GetNearestIntersection(MakeLine({-5, 5}, {15, 5}), out));
  EXPECT_EQ(out, TVec2(0, 5));
  ASSERT_TRUE(zone.GetNearestIntersection(MakeLine({15, 5}, {-5, 5}), out));
  EXPECT_EQ(out, TVec2(10, 5));
  EXPECT_TRUE(zone.HasWallCrossing(MakeLine({15, 5}, {-5, 5})));

  // A shared edge is a passage.
  zone.m_lLines[3].m_bLinked = true;  // the left edge
  ASSERT_TRUE(zone.GetNearestIntersection(MakeLine({-5, 5}, {15, 5}), out));
  EXPECT_EQ(out, TVec2(10, 5));
  zone.m_lLines[1].m_bLinked = true;  // the right edge
  EXPECT_FALSE(zone.GetNearestIntersection(MakeLine({-5, 5}, {15, 5}), out));
  EXPECT_FALSE(zone.HasWallCrossing(MakeLine({-5, 5}, {15, 5})));
  // Inside, touching nothing.
  EXPECT_FALSE(zone.GetNearestIntersection(MakeLine({2, 2}, {8, 8}), out));
}

TEST(PathZoneTest, FindCommonLineMatchesEdgesInEitherDirection) {
  HX2DZone left, right, reversedRight, apart;
  FillZone(left, kSquare);
  FillZone(right, {{10, 0}, {20, 0}, {20, 10}, {10, 10}});
  FillZone(reversedRight, {{10, 10}, {20, 10}, {20, 0}, {10, 0}});
  FillZone(apart, {{30, 0}, {40, 0}, {40, 10}, {30, 10}});
  for (const HX2DZone* pOther : {&right, &reversedRight}) {
    HX2DLine common;
    ASSERT_TRUE(left.FindCommonLine(*pOther, common));
    // This zone's own copy of the edge.
    EXPECT_EQ(common.m_vStart, TVec2(10, 0));
    EXPECT_EQ(common.m_vEnd, TVec2(10, 10));
  }
  HX2DLine common;
  EXPECT_FALSE(left.FindCommonLine(apart, common));
}

class PathZoneReportTest : public EngineTest {};

TEST_F(PathZoneReportTest, WaypointIsTheCornerMeanAndMustLieInside) {
  HX2DZone square;
  FillZone(square, kSquare);
  EXPECT_EQ(square.BuildWaypoint(), ERROR_NONE);
  EXPECT_EQ(square.m_Waypoint, TVec2(5, 5));
  // Built twice, still the mean.
  EXPECT_EQ(square.BuildWaypoint(), ERROR_NONE);
  EXPECT_EQ(square.m_Waypoint, TVec2(5, 5));
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());

  // A "V" whose corner mean lies in its notch.
  HX2DZone notch;
  FillZone(notch, {{0, 0}, {5, 8}, {10, 0}, {5, 10}});
  EXPECT_EQ(notch.BuildWaypoint(), 1);
  const str log = ReadLog();
  EXPECT_NE(log.find("ERROR ( ID : 19 )"), str::npos) << log;
  EXPECT_NE(log.find("\"IsInside( m_Waypoint )\""), str::npos) << log;
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());

  // No edges: reported, no division by zero.
  HX2DZone empty;
  EXPECT_EQ(empty.BuildWaypoint(), 1);
  EXPECT_TRUE(std::isfinite(empty.m_Waypoint.x) && std::isfinite(empty.m_Waypoint.y));
}

TEST(PathZoneTest, AddToGridUsesOnlyTheCellsTheZoneMayCover) {
  HX2DZoneGrid grid(64 * 3);
  HX2DZone rect;
  FillZone(rect, {{10, 10}, {70, 10}, {70, 30}, {10, 30}});
  rect.AddToGrid(grid, TVec2(0, 0));
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(grid[i].size(), (i == 0 || i == 1) ? 1u : 0u) << "cell " << i;
  }

  // A triangle over cells (0..2, 0..2) of the grid: its bounding box covers nine cells, but the
  // cells past its slanted edge are dropped.
  HX2DZoneGrid grid2(64 * 3);
  HX2DZone triangle;
  FillZone(triangle, {{0, 0}, {190, 0}, {0, 190}});
  triangle.AddToGrid(grid2, TVec2(0, 0));
  EXPECT_EQ(grid2[0].size(), 1u);
  EXPECT_EQ(grid2[2].size(), 1u);
  EXPECT_EQ(grid2[64 + 1].size(), 1u);
  EXPECT_EQ(grid2[64 + 2].size(), 0u);
  EXPECT_EQ(grid2[128 + 1].size(), 0u);
  EXPECT_EQ(grid2[128 + 2].size(), 0u);
}

// A zone whose edges lie on lines of the grid: the cells beyond those lines hold the points of the edges, which are
// inside the zone, so they list it; the cells past them do not.
TEST(PathZoneTest, AddToGridKeepsTheCellsAlongAnEdgeOnAGridLine) {
  HX2DZoneGrid grid(64 * 3);
  HX2DZone rect;
  // Its bottom edge on the line between rows 0 and 1, its right edge on the line between columns 1 and 2.
  FillZone(rect, {{10, 10}, {128, 10}, {128, 64}, {10, 64}});
  rect.AddToGrid(grid, TVec2(0, 0));
  EXPECT_TRUE(rect.IsInside(TVec2(40, 64)));
  EXPECT_TRUE(rect.IsInside(TVec2(128, 30)));
  for (size_t i = 0; i < grid.size(); ++i) {
    const bool bHeld = i == 0 || i == 1 || i == 2 || i == 64 || i == 65 || i == 66;
    EXPECT_EQ(grid[i].size(), bHeld ? 1u : 0u) << "cell " << i;
  }
}

TEST(PathZoneTest, AddToGridNeverWritesOutsideTheGrid) {
  // Two rows. A zone that overhangs the grid on every side: left of the origin, past the last
  // column (which must not wrap into the next row) and below the last row.
  HX2DZoneGrid grid(64 * 2);
  HX2DZone wide;
  FillZone(wide, {{-500, -500}, {64 * 64 + 500, -500}, {64 * 64 + 500, 500}, {-500, 500}});
  wide.AddToGrid(grid, TVec2(0, 0));
  for (const auto& cell : grid) EXPECT_EQ(cell.size(), 1u);

  HX2DZoneGrid grid2(64 * 2);
  HX2DZone pastTheRow;
  FillZone(pastTheRow, {{64 * 64 + 10, 10}, {64 * 64 + 90, 10}, {64 * 64 + 90, 50}});
  pastTheRow.AddToGrid(grid2, TVec2(0, 0));
  for (const auto& cell : grid2) EXPECT_TRUE(cell.empty());

  // With an origin, columns and rows count from it.
  HX2DZoneGrid grid3(64 * 2);
  HX2DZone shifted;
  FillZone(shifted, {{-1590, 70}, {-1580, 70}, {-1580, 80}, {-1590, 80}});
  shifted.AddToGrid(grid3, TVec2(-1600, 0));
  EXPECT_EQ(grid3[64].size(), 1u);
}

TEST(PathLineTest, LineCircleIntersection) {
  struct Case {
    TVec2 a, b;
    bool bHit;
    float fDiscriminant, t1, t2;
  } cases[] = {
      {{-2, 0}, {2, 0}, true, 64.f, 0.25f, 0.75f},
      {{2, 0}, {-2, 0}, true, 64.f, 0.25f, 0.75f},
      {{-2, 1}, {2, 1}, true, 0.f, 0.5f, -7.f},  // tangent: t2 untouched
      {{-2, 3}, {2, 3}, false, -512.f, -7.f, -7.f},
  };
  for (const Case& c : cases) {
    float d = -1.f, t1 = -7.f, t2 = -7.f;
    EXPECT_EQ(LineCircleIntersection(1.f, c.a, c.b, TVec2(0, 0), d, t1, t2), c.bHit);
    EXPECT_FLOAT_EQ(d, c.fDiscriminant);
    EXPECT_FLOAT_EQ(t1, c.t1);
    EXPECT_FLOAT_EQ(t2, c.t2);
  }
  // Two equal points make no line: false, and nothing but finite values written.
  float d = -1.f, t1 = -7.f, t2 = -7.f;
  EXPECT_FALSE(LineCircleIntersection(1.f, TVec2(0.5f, 0), TVec2(0.5f, 0), TVec2(0, 0), d, t1, t2));
  EXPECT_TRUE(std::isfinite(d));
  EXPECT_EQ(t1, -7.f);
  EXPECT_EQ(t2, -7.f);
}
