#include <gtest/gtest.h>

#include <list>
#include <random>
#include <vector>

#include "game/ai/GraphTestSupport.h"
#include "game/ai/LiteralPathSearch.h"
#include "game/ai/graph/MGGraphLattice.h"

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
    int iTileColumns, iTileRows, iCellsX, iCellsY;
    float fJitter, fHoles, fDuplicateLinks;
    uint32_t uSeed;
  } cases[] = {
      {"jittered with obstacles", 3, 2, 5, 5, 0.2f, 0.1f, 0.f, 1},
      {"regular lattice", 2, 2, 5, 5, 0.f, 0.15f, 0.f, 1},
      {"some links written twice", 3, 2, 4, 5, 0.2f, 0.1f, 0.3f, 7},
      {"regular, every link written twice", 2, 1, 5, 5, 0.f, 0.1f, 1.f, 3},
      {"uneven cells, every link written twice", 2, 2, 6, 3, 0.35f, 0.1f, 1.f, 5},
      {"uneven cells", 2, 2, 6, 3, 0.35f, 0.1f, 0.f, 9},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    MGGraphLatticeOptions options;
    options.iTileColumns = c.iTileColumns;
    options.iTileRows = c.iTileRows;
    options.iCellsX = c.iCellsX;
    options.iCellsY = c.iCellsY;
    options.fJitter = c.fJitter;
    options.fHoleChance = c.fHoles;
    options.fDuplicateLinkChance = c.fDuplicateLinks;
    options.bMixedWinding = c.fJitter > 0.f;
    options.uSeed = c.uSeed;
    for (const MGGraphLatticeTile& tile : BuildGraphLattice(options)) {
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
