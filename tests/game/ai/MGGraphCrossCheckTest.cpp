#include <gtest/gtest.h>

#include <list>
#include <random>
#include <vector>

#include "game/ai/GraphTestSupport.h"
#include "game/ai/LiteralPathSearch.h"
#include "game/ai/MGGraphLattice.h"

namespace {

// A point strictly inside a zone (between its waypoint and one of its corners), in map coordinates.
TVec2 PointIn(const HX2DZone& zone, std::mt19937& rng) {
  const HX2DLine& corner = zone.m_lLines[rng() % zone.m_lLines.size()];
  const float r = static_cast<float>(rng() % 900) / 1000.f;
  return MGGraph::ConvertToMapPosition(zone.m_Waypoint + (corner.m_vStart - zone.m_Waypoint) * r);
}

} // namespace

class MGGraphCrossCheckTest : public GraphTest {};

// The graph's search against the word-for-word list version, on generated maps: jittered cells
// with obstacles, a perfectly regular lattice (where equal totals are everywhere) and links written
// twice (zones listed twice as neighbours).
TEST_F(MGGraphCrossCheckTest, SearchGivesTheListVersionsPathsExactly) {
  struct Case {
    const char* name;
    MGGraphLatticeOptions options;
  } cases[6];
  cases[0].name = "jittered with obstacles";
  cases[0].options.iTileColumns = 3;
  cases[0].options.iTileRows = 2;
  cases[1].name = "regular lattice";
  cases[1].options.iTileColumns = 2;
  cases[1].options.iTileRows = 2;
  cases[1].options.fJitter = 0.f;
  cases[1].options.fHoleChance = 0.15f;
  cases[1].options.bMixedWinding = false;
  cases[2].name = "some links written twice";
  cases[2].options.iTileColumns = 3;
  cases[2].options.iTileRows = 2;
  cases[2].options.iCellsX = 4;
  cases[2].options.fDuplicateLinkChance = 0.3f;
  cases[2].options.uSeed = 7;
  cases[3].name = "regular, every link written twice";
  cases[3].options.iTileColumns = 2;
  cases[3].options.iTileRows = 1;
  cases[3].options.fJitter = 0.f;
  cases[3].options.fDuplicateLinkChance = 1.f;
  cases[3].options.uSeed = 3;
  cases[4].name = "uneven cells, every link written twice";
  cases[4].options.iTileColumns = 2;
  cases[4].options.iTileRows = 2;
  cases[4].options.iCellsX = 6;
  cases[4].options.iCellsY = 3;
  cases[4].options.fJitter = 0.35f;
  cases[4].options.fDuplicateLinkChance = 1.f;
  cases[4].options.uSeed = 5;
  cases[5].name = "uneven cells";
  cases[5].options = cases[4].options;
  cases[5].options.fDuplicateLinkChance = 0.f;
  cases[5].options.uSeed = 9;

  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (const MGGraphLatticeTile& tile : BuildGraphLattice(c.options)) {
      ASSERT_EQ(LoadDocument(tile.sXml, tile.tile), ERROR_NONE) << c.name;
    }
    ASSERT_TRUE(m_pGraph->GetPendingOutBorders().empty()) << c.name;
    ASSERT_GT(m_pGraph->GetZoneCount(), 20u);

    std::mt19937 rng(11);
    int iSearched = 0, iUnreachable = 0;
    for (int i = 0; i < 3000; ++i) {
      const size_t n = m_pGraph->GetZoneCount();
      TVec2 from = PointIn(*m_pGraph->GetZoneByOrder(rng() % n), rng);
      TVec2 to = PointIn(*m_pGraph->GetZoneByOrder(rng() % n), rng);
      // Now and then a point anywhere, walkable or not, and the waypoints themselves (on which
      // many totals tie).
      if (i % 5 == 0) to = MGGraph::ConvertToMapPosition(m_pGraph->GetZoneByOrder(rng() % n)->m_Waypoint);
      if (i % 10 == 0) to = TVec2(static_cast<float>(rng() % 2400) - 1200.f, static_cast<float>(rng() % 1200) - 300.f);
      if (i % 7 == 0) from = MGGraph::ConvertToMapPosition(m_pGraph->GetZoneByOrder(rng() % n)->m_Waypoint);
      std::list<TVec2> fast, literal;
      const bool bFast = m_pGraph->IsAtteignable(from, to, fast);
      const bool bLiteral = LiteralIsAtteignable(*m_pGraph, from, to, literal);
      ASSERT_EQ(bFast, bLiteral) << c.name << " #" << i;
      ASSERT_EQ(std::vector<TVec2>(fast.begin(), fast.end()), std::vector<TVec2>(literal.begin(), literal.end()))
          << c.name << " #" << i;
      if (fast.size() > 1) ++iSearched;
      if (!bFast) ++iUnreachable;
    }
    // The comparison means something only if most walks needed the search.
    EXPECT_GT(iSearched, 600) << c.name;
    EXPECT_GT(iUnreachable, 0) << c.name;
  }
  EXPECT_FALSE(ErrorReported());
}
