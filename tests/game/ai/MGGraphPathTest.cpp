#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <vector>

#include "game/ai/GraphTestSupport.h"
#include "game/ai/LiteralPathSearch.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::vector<TVec2> ToVector(const std::list<TVec2>& l) { return std::vector<TVec2>(l.begin(), l.end()); }

TVec2 Map(float gx, float gy) { return MGGraph::ConvertToMapPosition(TVec2(gx, gy)); }

bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

// Tile (0, 0), so tile-local numbers are graph coordinates (but for the top border, y 0, which lies
// at -0.5). A (1) and B (2) share the edge x = 100, B and C (3) the edge y = 200 from x 200 to 300;
// B's bottom edge from x 100 to 200 is a wall between A's corner and C. D (4) stands alone.
class MGGraphPathTest : public GraphTest {
protected:
  void SetUp() override {
    GraphTest::SetUp();
    m_pGraph->SetSecureDistance(5.f);
    ASSERT_EQ(LoadTile(XmlZone(1, {{20, 0}, {100, 0}, {100, 200}, {20, 200}}) +
                           XmlZone(2, {{100, 0}, {300, 0}, {300, 200}, {200, 200}, {100, 200}}) +
                           XmlZone(3, {{200, 200}, {300, 200}, {300, 400}, {200, 400}}) +
                           XmlRect(4, 500, 300, 600, 400) + XmlBorder(1, 2) + XmlBorder(3, 2),
                       TPoint(0, 0)),
              ERROR_NONE);
    m_pA = m_pGraph->GetZone(1);
    m_pB = m_pGraph->GetZone(2);
    m_pC = m_pGraph->GetZone(3);
    m_pD = m_pGraph->GetZone(4);
  }

  // Checks the answer against the literal search as well.
  bool Plan(TVec2 from, TVec2 to, std::vector<TVec2>& path) {
    std::list<TVec2> fast, literal;
    const bool bFast = m_pGraph->IsAtteignable(from, to, fast);
    const bool bLiteral = LiteralIsAtteignable(*m_pGraph, from, to, literal);
    EXPECT_EQ(bFast, bLiteral);
    EXPECT_EQ(ToVector(fast), ToVector(literal));
    path = ToVector(fast);
    return bFast;
  }

  HX2DZone *m_pA = nullptr, *m_pB = nullptr, *m_pC = nullptr, *m_pD = nullptr;
};

TEST_F(MGGraphPathTest, PlansWalksThroughTheMiddlesOfSharedEdges) {
  std::vector<TVec2> path;
  // Around the wall: the passages A-B and B-C, then the destination. The A-B edge starts on the
  // tile's top border, which lies half a pixel higher in the graph.
  ASSERT_TRUE(Plan(Map(60, 150), Map(250, 350), path));
  EXPECT_EQ(path, (std::vector<TVec2>{{-300, -200.25f}, {-150, -100}, Map(250, 350)}));
  // The same walk backwards.
  ASSERT_TRUE(Plan(Map(250, 350), Map(60, 150), path));
  EXPECT_EQ(path, (std::vector<TVec2>{{-150, -100}, {-300, -200.25f}, Map(60, 150)}));

  struct Case {
    const char* name;
    TVec2 from, to;
    bool bReachable;
    std::vector<TVec2> path;
  } cases[] = {
      {"standing on the destination", Map(60, 150), Map(60, 150), true, {}},
      {"same zone", Map(60, 150), Map(30, 20), true, {Map(30, 20)}},
      {"straight through a passage", Map(60, 100), Map(250, 100), true, {Map(250, 100)}},
      {"straight through two passages", Map(60, 150), Map(290, 210), true, {Map(290, 210)}},
      {"start outside", Map(10, 100), Map(250, 350), false, {}},
      {"destination outside", Map(60, 150), Map(400, 100), false, {}},
      {"destination cut off", Map(60, 150), Map(550, 350), false, {}},
      {"not finite", TVec2(kNaN, 0), Map(250, 350), false, {}},
      {"off the grid", TVec2(-5000, 0), Map(250, 350), false, {}},
  };
  for (const Case& c : cases) {
    std::vector<TVec2> got{{1, 1}};
    EXPECT_EQ(Plan(c.from, c.to, got), c.bReachable) << c.name;
    EXPECT_EQ(got, c.path) << c.name;
  }
  EXPECT_FALSE(ErrorReported());
}

// The nodes of paths given back (and of what a lookup's list held before) make the next paths: each lookup answers
// as it does into a fresh list, whatever nodes it is made of.
TEST_F(MGGraphPathTest, PathsGivenBackMakeTheNextPathsAsFreshOnesWould) {
  const TVec2 kWalks[][2] = {{Map(60, 150), Map(250, 350)}, {Map(250, 350), Map(60, 150)},
                             {Map(60, 150), Map(30, 20)},   {Map(60, 150), Map(550, 350)}};
  std::list<TVec2> held{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  for (int iRound = 0; iRound < 3; ++iRound) {
    for (const auto& walk : kWalks) {
      std::list<TVec2> fresh;
      const bool bFresh = m_pGraph->IsAtteignable(walk[0], walk[1], fresh);
      const bool bHeld = m_pGraph->IsAtteignable(walk[0], walk[1], held);
      EXPECT_EQ(bHeld, bFresh);
      EXPECT_EQ(ToVector(held), ToVector(fresh));
      m_pGraph->GiveBackWaypoints(fresh);
      EXPECT_TRUE(fresh.empty());
    }
  }
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphPathTest, SegmentsArePassagesWallsOrEmptyCells) {
  struct Case {
    const char* name;
    TVec2 p0, p1;
    bool bFree;
  } cases[] = {
      {"inside one zone", {30, 20}, {90, 190}, true},
      {"across a passage", {60, 100}, {250, 100}, true},
      {"across a wall", {60, 150}, {250, 350}, false},
      {"touching a wall at one point", {150, 100}, {150, 200}, false},
      {"from a cell with no zone", {1000, 1000}, {1010, 1000}, false},
      {"off the grid", {250, 300}, {250, 3000}, false},
      {"to a point that is not finite", {60, 100}, {kNaN, 100}, false},
      {"to infinity", {60, 100}, {kInf, 100}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(m_pGraph->IsSegmentFree(c.p0, c.p1), c.bFree) << c.name;

  // The zones met along a walk, in id order, and whether it stayed on cells with zones.
  MGGraph::ZoneSet zones;
  EXPECT_TRUE(m_pGraph->GetZonesAlongSegment(TVec2(250, 350), TVec2(60, 30), zones));
  EXPECT_EQ(zones, (MGGraph::ZoneSet{m_pA, m_pB, m_pC}));
  EXPECT_FALSE(m_pGraph->GetZonesAlongSegment(TVec2(250, 350), TVec2(250, 900), zones));
  EXPECT_EQ(zones, MGGraph::ZoneSet{m_pC});

  // Direct walks need both ends walkable.
  EXPECT_TRUE(m_pGraph->IsDirectPath(Map(150, 100), Map(150, 200)));  // same zone
  EXPECT_TRUE(m_pGraph->IsDirectPath(Map(60, 100), Map(250, 100)));
  EXPECT_FALSE(m_pGraph->IsDirectPath(Map(60, 150), Map(250, 350)));
  EXPECT_FALSE(m_pGraph->IsDirectPath(Map(60, 100), Map(450, 100)));
}

TEST_F(MGGraphPathTest, PointLookupsNeverLeaveTheGrid) {
  const TVec2 points[] = {{kNaN, 0},        {0, kNaN},        {kInf, 0},          {-kInf, -kInf}, {1e30f, 1e30f},
                          {-1e30f, 0},      {-2100, 0},       {2200, 0},          {0, 2400},      {0, -400},
                          {-1601 - 400, 0}, {2497 - 400, 0}, {0, 2561 - 300}};
  for (const TVec2& p : points) {
    EXPECT_FALSE(m_pGraph->IsPositionInThePath(p)) << p.x << "," << p.y;
    std::list<TVec2> path;
    EXPECT_FALSE(m_pGraph->IsAtteignable(p, Map(60, 150), path));
    EXPECT_FALSE(m_pGraph->IsDirectPath(Map(60, 150), p));
    const TVec2 closest = m_pGraph->GetClosestPositionInThePath(p);
    EXPECT_TRUE(IsFinite(closest)) << p.x << "," << p.y;
    EXPECT_TRUE(m_pGraph->IsPositionInThePath(closest)) << p.x << "," << p.y;
    const TVec2 last = m_pGraph->GetLastReachablePosition(Map(60, 150), p);
    EXPECT_TRUE(IsFinite(last)) << p.x << "," << p.y;
    MGGraph::ZoneSet zones;
    m_pGraph->GetZonesAround(MGGraph::ConvertToGraphPosition(p), zones);
  }
}

TEST_F(MGGraphPathTest, ClosestPositionIsPulledIntoTheNearestZone) {
  const TVec2 wA = m_pA->m_Waypoint;
  // Off A's left edge, the foot of the perpendicular lies on the edge: 5 pixels in from it, toward
  // A's waypoint.
  const TVec2 foot(20, 100);
  TVec2 pull = wA - foot;
  pull.Normalize();
  TVec2 expected = Map(foot.x + pull.x * 5.f, foot.y + pull.y * 5.f);
  TVec2 got = m_pGraph->GetClosestPositionInThePath(Map(15, 100));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(m_pGraph->IsPositionInThePath(got));

  // Beyond A's corner (20, 200): the corner, pulled toward the waypoint.
  pull = wA - TVec2(20, 200);
  pull.Normalize();
  expected = Map(20 + pull.x * 5.f, 200 + pull.y * 5.f);
  EXPECT_EQ(m_pGraph->GetClosestPositionInThePath(Map(10, 250)), expected);

  // Far from every zone, in a cell of its own: the squares of cells grow until they meet one.
  // The nearest is D's corner (600, 400).
  pull = m_pD->m_Waypoint - TVec2(600, 400);
  pull.Normalize();
  EXPECT_EQ(m_pGraph->GetClosestPositionInThePath(Map(1000, 1000)), Map(600 + pull.x * 5.f, 400 + pull.y * 5.f));

  // A walkable point stays where it is.
  EXPECT_EQ(m_pGraph->GetClosestPositionInThePath(Map(60, 150)), Map(60, 150));
}

TEST_F(MGGraphPathTest, ZonesAroundComeFromTheNearestCellsThatHoldAny) {
  MGGraph::ZoneSet zones;
  m_pGraph->GetZonesAround(TVec2(60, 150), zones);
  EXPECT_EQ(zones, MGGraph::ZoneSet{m_pA});
  // Two cells right of D: the first ring is still empty, the second reaches D.
  m_pGraph->GetZonesAround(TVec2(700, 350), zones);
  EXPECT_EQ(zones, MGGraph::ZoneSet{m_pD});
}

TEST_F(MGGraphPathTest, LastReachablePositionStopsBeforeTheFirstWall) {
  // Out through A's left wall at (20, 100): the crossing pulled 5 pixels toward A's waypoint.
  TVec2 pull = TVec2(20, 100) - m_pA->m_Waypoint;
  pull.Normalize();
  EXPECT_EQ(m_pGraph->GetLastReachablePosition(Map(60, 100), Map(-300, 100)),
            Map(20 - pull.x * 5.f, 100 - pull.y * 5.f));
  // Same zone: the destination itself; through a passage and beyond B's far wall: stops in B.
  EXPECT_EQ(m_pGraph->GetLastReachablePosition(Map(60, 150), Map(30, 20)), Map(30, 20));
  const TVec2 stop = m_pGraph->GetLastReachablePosition(Map(60, 100), Map(450, 100));
  HX2DZone* pZone = nullptr;
  ASSERT_TRUE(m_pGraph->IsPositionInThePath(stop, &pZone));
  EXPECT_EQ(pZone, m_pB);
  EXPECT_FALSE(ErrorReported());
}

TEST_F(MGGraphPathTest, LastReachablePositionReportsWhenNoStopIsWalkable) {
  struct Case {
    const char* name;
    float fSecure;
    TVec2 from, to;
    const char* expression;
  } cases[] = {
      {"pulled point off every zone", 1000.f, Map(60, 100), Map(-300, 100),
       "\"IsPositionInThePath( ConvertToMapPosition( vClosestFromStartIntersection - vDelta ) )\""},
      {"no wall met and the end is not walkable", 5.f, Map(1000, 1000), Map(1100, 1000),
       "\"IsPositionInThePath( vEndSegment )\""},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    m_pGraph->SetSecureDistance(c.fSecure);
    EXPECT_EQ(m_pGraph->GetLastReachablePosition(c.from, c.to), c.from) << c.name;
    const str log = ReadLog();
    EXPECT_NE(log.find("ERROR ( ID : 23 )"), str::npos) << c.name << "\n" << log;
    EXPECT_NE(log.find(c.expression), str::npos) << c.name << "\n" << log;
  }
}

// A ring of eight squares around a hole; the walk from the left square to the right one can go
// over or under the hole, at exactly equal costs.
class MGGraphTieTest : public GraphTest {};

TEST_F(MGGraphTieTest, EqualTotalsTakeTheLaterInsertedEntryFirst) {
  str zones;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) continue;
      const float x = 100.f + 100.f * static_cast<float>(column);
      const float y = 100.f + 100.f * static_cast<float>(row);
      zones += XmlRect(row * 3 + column, x, y, x + 100, y + 100);
    }
  }
  // Ids: 0 1 2 / 3 . 5 / 6 7 8. The start (3) is linked upward (0) and downward (6).
  const str ring = XmlBorder(0, 1) + XmlBorder(1, 2) + XmlBorder(2, 5) + XmlBorder(5, 8) + XmlBorder(8, 7) +
                   XmlBorder(7, 6);
  const std::vector<TVec2> under = {Map(150, 300), Map(200, 350), Map(300, 350), Map(350, 300), Map(350, 250)};
  const std::vector<TVec2> over = {Map(150, 200), Map(200, 150), Map(300, 150), Map(350, 200), Map(350, 250)};
  struct Case {
    const char* name;
    str links;
    const std::vector<TVec2>* path;
  } cases[] = {
      {"upward link first", XmlBorder(3, 0) + XmlBorder(3, 6), &under},
      {"downward link first", XmlBorder(3, 6) + XmlBorder(3, 0), &over},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ASSERT_EQ(LoadTile(zones + c.links + ring, TPoint(0, 0)), ERROR_NONE);
    std::list<TVec2> fast, literal;
    ASSERT_TRUE(m_pGraph->IsAtteignable(Map(150, 250), Map(350, 250), fast)) << c.name;
    ASSERT_TRUE(LiteralIsAtteignable(*m_pGraph, Map(150, 250), Map(350, 250), literal)) << c.name;
    EXPECT_EQ(ToVector(fast), *c.path) << c.name;
    EXPECT_EQ(ToVector(literal), *c.path) << c.name;
  }
}

// The start S is linked twice to N and once to a small zone M lying between them; through M, N is
// cheaper (squared costs). M's expansion improves the front one of N's two entries in place; the
// other keeps S as its parent, is taken later and closes N a second time. The walk must follow the
// parent N had when it was closed first: S, M, N, then G.
TEST_F(MGGraphTieTest, ZoneClosedTwiceKeepsTheParentOfItsFirstClosing) {
  const float dx = 100.f, dy = 50.f;
  auto at = [&](float x, float y) { return TVec2(x + dx, y + dy); };
  ASSERT_EQ(LoadTile(XmlZone(1, {at(0, 0), at(300, 0), at(300, 100), at(200, 100), at(0, 100)}) +      // S
                         XmlZone(2, {at(300, 0), at(600, 0), at(600, 100), at(400, 100), at(300, 100)}) +  // N
                         XmlZone(3, {at(200, 100), at(300, 100), at(400, 100), at(400, 200), at(200, 200)}) +  // M
                         XmlZone(4, {at(400, 100), at(600, 100), at(600, 500), at(400, 500)}) +  // G
                         XmlBorder(1, 2) + XmlBorder(1, 2) + XmlBorder(1, 3) + XmlBorder(3, 2) + XmlBorder(2, 4),
                     TPoint(0, 0)),
            ERROR_NONE);
  const TVec2 from = Map(at(20, 20).x, at(20, 20).y);
  const TVec2 to = Map(at(550, 190).x, at(550, 190).y);
  const std::vector<TVec2> expected = {Map(at(250, 100).x, at(250, 100).y), Map(at(350, 100).x, at(350, 100).y),
                                       Map(at(500, 100).x, at(500, 100).y), to};
  std::list<TVec2> fast, literal;
  ASSERT_TRUE(m_pGraph->IsAtteignable(from, to, fast));
  ASSERT_TRUE(LiteralIsAtteignable(*m_pGraph, from, to, literal));
  EXPECT_EQ(ToVector(literal), expected);
  EXPECT_EQ(ToVector(fast), expected);
}
