#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

#include "game/ai/GraphTestSupport.h"

namespace {

const TPoint kTiles[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}};

struct Place {
  const char* name;
  TVec2 at;
};

// Where the level sends villagers, one or more on every tile (map coordinates).
const Place kStand[] = {
    {"LD_reservoir", {0, 830}},          {"LD_berry_bush", {650, 620}},      {"LD_lookout", {1050, 420}},
    {"LD_nature_training", {800, 1150}}, {"LD_honey_table", {60, 1120}},     {"LD_mill_stock", {-600, 1060}},
    {"LD_mill_wheel", {-745, 1000}},     {"Sage source", {-500, 1440}},      {"LD_bridge east foot", {-730, 650}},
    {"LD_thorn_thicket", {-1000, 450}},  {"LD_ruins", {-1550, 600}},         {"Luciole", {-1200, 520}},
    {"LD_moon_garden", {-1150, 1320}},   {"stone circle", {-1720, 1130}},    {"HermitFaery", {-1700, 1250}},
    {"flee right", {900, 1000}},         {"flee left", {-450, 900}},         {"Fernia", {60, 880}},
    {"the walk to the glow-flowers", {-1180, 600}}, {"glow-flowers west", {-1270, 580}},
    {"glow-flowers east", {-1130, 580}},
};

// Worked from beside an obstacle.
const Place kBeside[] = {{"ST_great_oak", {120, 760}},    {"LD_bridge", {-800, 650}}, {"LD_standing_stones", {1000, 820}},
                         {"LD_stage", {330, 1000}},       {"LD_beehive", {950, 1300}},
                         {"LD_moon_pool", {-1450, 1200}}};

} // namespace

class SampleVillageGraphTest : public GraphTest {
protected:
  // The eight tiles as the level lays them, and with bMended the mended bridge's deck, laid afterwards.
  void LoadVillage(bool bReversed, bool bMended = true) {
    std::vector<TPoint> tiles(std::begin(kTiles), std::end(kTiles));
    if (bReversed) std::reverse(tiles.begin(), tiles.end());
    for (const TPoint& tile : tiles) LoadFile(lw::Format("backgrounds/graph/g_%d_%d.xml", tile.x, tile.y), tile);
    if (bMended) LayBridgeDeck();
  }
  // As package/map.lua's LayBridgeDeck does once the bridge is mended: the deck is a tile of its own (-1, -1), a
  // place no picture tile takes.
  void LayBridgeDeck() { LoadFile("backgrounds/graph/g_bridge.xml", TPoint(-1, -1)); }
  void LoadFile(const str& sPath, TPoint tile) {
    TXmlNode doc;
    str sError;
    ASSERT_TRUE(TXmlNode::ParseFile(sPath, doc, &sError)) << sError;
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    ASSERT_EQ(m_pGraph->AddPaths(&graph, tile), ERROR_NONE) << sPath << "\n" << ReadLog();
  }
};

TEST_F(SampleVillageGraphTest, TilesLoadInAnyOrderWithEverySeamJoined) {
  size_t uZones = 0;
  for (bool bReversed : {false, true}) {
    TearDown();
    SetUp();
    LoadVillage(bReversed);
    EXPECT_TRUE(m_pGraph->GetPendingOutBorders().empty());
    EXPECT_FALSE(ErrorReported()) << ReadLog();
    EXPECT_EQ(ReadLog(), "");  // not even a warning
    for (const TPoint& tile : kTiles) ASSERT_NE(m_pGraph->GetTileZones(tile), nullptr);
    if (uZones) {
      EXPECT_EQ(m_pGraph->GetZoneCount(), uZones);
    }
    uZones = m_pGraph->GetZoneCount();
  }
}

TEST_F(SampleVillageGraphTest, EveryPlaceIsWalkableAndReachableFromTheGranary) {
  LoadVillage(false);
  m_pGraph->SetSecureDistance(8.f);
  const TVec2 granary(0, 830);
  for (const Place& place : kStand) {
    EXPECT_TRUE(m_pGraph->IsPositionInThePath(place.at)) << place.name;
    std::list<TVec2> path;
    ASSERT_TRUE(m_pGraph->IsAtteignable(granary, place.at, path)) << place.name;
    if (place.at == granary) {
      EXPECT_TRUE(path.empty());
      continue;
    }
    EXPECT_EQ(path.back(), place.at) << place.name;
    // Each leg runs through one zone (possibly along its side), so its ends and its middle are
    // all walkable.
    TVec2 previous = granary;
    for (const TVec2& point : path) {
      EXPECT_TRUE(m_pGraph->IsPositionInThePath(point)) << place.name << " " << point.x << "," << point.y;
      EXPECT_TRUE(m_pGraph->IsPositionInThePath((previous + point) * 0.5f)) << place.name;
      previous = point;
    }
  }
  for (const Place& place : kBeside) {
    const TVec2 spot = m_pGraph->GetClosestPositionInThePath(place.at);
    EXPECT_TRUE(m_pGraph->IsPositionInThePath(spot)) << place.name;
    EXPECT_LT((spot - place.at).Length(), 60.f) << place.name;
  }
}

// The broken bridge is no ground: until its deck is laid nobody crosses the river, and the banks' lines along the
// deck wait for it.
TEST_F(SampleVillageGraphTest, TheBanksStayApartUntilTheBridgeIsMended) {
  LoadVillage(false, false);
  EXPECT_FALSE(ErrorReported()) << ReadLog();
  EXPECT_EQ(m_pGraph->GetPendingOutBorders().size(), 3u);
  EXPECT_FALSE(m_pGraph->IsPositionInThePath(TVec2(-800, 650))) << "the broken deck";
  const TVec2 granary(0, 830);
  for (const Place& place : kStand) {
    std::list<TVec2> path;
    EXPECT_EQ(m_pGraph->IsAtteignable(granary, place.at, path), place.at.x > -800.f) << place.name;
  }
  // Laid, the deck joins the banks.
  LayBridgeDeck();
  EXPECT_TRUE(m_pGraph->GetPendingOutBorders().empty());
  EXPECT_TRUE(m_pGraph->IsPositionInThePath(TVec2(-800, 650)));
  std::list<TVec2> path;
  EXPECT_TRUE(m_pGraph->IsAtteignable(granary, TVec2(-1550, 600), path));
  EXPECT_FALSE(ErrorReported()) << ReadLog();
}

TEST_F(SampleVillageGraphTest, TheRiverIsCrossedOnlyOnTheBridge) {
  LoadVillage(false);
  // The river bank east and west of the deck, and the water.
  EXPECT_FALSE(m_pGraph->IsPositionInThePath(TVec2(-800, 500)));
  EXPECT_FALSE(m_pGraph->IsPositionInThePath(TVec2(-800, 1200)));
  EXPECT_FALSE(m_pGraph->IsDirectPath(TVec2(-700, 1200), TVec2(-900, 1200)));
  // From the mill to the glade: the walk crosses the river's middle line only where the deck is.
  const TVec2 from(-700, 1200);
  std::list<TVec2> path;
  ASSERT_TRUE(m_pGraph->IsAtteignable(from, TVec2(-1150, 1320), path));
  int iCrossings = 0;
  TVec2 previous = from;
  for (const TVec2& point : path) {
    if ((previous.x - -800.f) * (point.x - -800.f) <= 0.f && previous.x != point.x) {
      const float y = previous.y + (point.y - previous.y) * (-800.f - previous.x) / (point.x - previous.x);
      EXPECT_GE(y, 615.f);
      EXPECT_LE(y, 685.f);
      ++iCrossings;
    }
    previous = point;
  }
  EXPECT_EQ(iCrossings, 1);
}
