// The world painting of the sample village against its walkable areas: the tile pictures the build cut from
// art/backgrounds/tiles/t.tiles.svg show water only where nobody may walk, and the river and the lake where the
// graph has none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "game/ai/GraphTestSupport.h"
#include "sdk/gfx/TImageData.h"

namespace {

const TPoint kWalkableTiles[] = {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {-2, 2}, {-1, 2}, {0, 2}, {1, 2}};
const int kFirstColumn = -2, kLastColumn = 5, kLastRow = 4;
const int kTileSize = 512;
// The painting's top-left corner on the map: tile (-2, 0) is centred on (-1744, -44).
const int kLeft = -2000, kTop = -300;

// The painting's water (#4FA3C7); a pixel within a few steps of it on every channel is water.
bool IsWater(const uint8_t* p) {
  return std::abs(p[0] - 0x4F) <= 24 && std::abs(p[1] - 0xA3) <= 24 && std::abs(p[2] - 0xC7) <= 24;
}

struct Rect {
  float left, top, right, bottom;
  bool Contains(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The bridge's deck is walkable, and painted as the river under it: the level draws the deck as an object.
const Rect kBridgeDeck = {-840, 615, -760, 685};

} // namespace

class SampleVillagePaintingTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    for (const TPoint& tile : kWalkableTiles) {
      const str sPath = lw::Format("backgrounds/graph/g_%d_%d.xml", tile.x, tile.y);
      TXmlNode doc;
      str sError;
      ASSERT_TRUE(TXmlNode::ParseFile(sPath, doc, &sError)) << sError;
      TXmlNode graph = doc.GetChild("root").GetChild("graph");
      ASSERT_EQ(m_pGraph->AddPaths(&graph, tile), ERROR_NONE) << sPath << "\n" << ReadLog();
    }
    for (int c = kFirstColumn; c <= kLastColumn; ++c) {
      for (int r = 0; r <= kLastRow; ++r) {
        const str sPath = lw::Format("backgrounds/tiles/t_%d_%d.png", c, r);
        str bytes, sError;
        ASSERT_TRUE(TFile::ReadAll(sPath, bytes)) << sPath << " is missing: the build makes it (target bw_art)";
        lw::TImageData& image = m_mTiles[{c, r}];
        ASSERT_TRUE(lw::TImageData::Decode(bytes, image, &sError)) << sPath << ": " << sError;
        ASSERT_EQ(image.m_iWidth, kTileSize) << sPath;
        ASSERT_EQ(image.m_iHeight, kTileSize) << sPath;
        ASSERT_TRUE(image.HasPixels()) << sPath;
      }
    }
  }

  // The painted pixel at a map point (inside the painting).
  const uint8_t* PixelAt(float x, float y) const {
    const int px = static_cast<int>(std::floor(x)) - kLeft, py = static_cast<int>(std::floor(y)) - kTop;
    const lw::TImageData& image = m_mTiles.at({kFirstColumn + px / kTileSize, py / kTileSize});
    return &image.m_vPixels[(static_cast<size_t>(py % kTileSize) * kTileSize + px % kTileSize) * 4];
  }

  // The share of water among the points of a rectangle, every 8 pixels.
  double WaterShare(const Rect& r) const {
    int iWater = 0, iAll = 0;
    for (float y = r.top; y <= r.bottom; y += 8) {
      for (float x = r.left; x <= r.right; x += 8) {
        ++iAll;
        if (IsWater(PixelAt(x, y))) ++iWater;
      }
    }
    return iAll ? static_cast<double>(iWater) / iAll : 0.0;
  }

  std::map<std::pair<int, int>, lw::TImageData> m_mTiles;
};

TEST_F(SampleVillagePaintingTest, NoWaterIsPaintedWhereVillagersWalk) {
  int iWalkable = 0;
  std::vector<str> vWet;
  // Every 8 pixels, off the round numbers the areas' edges lie on.
  for (float y = kTop + 4.f; y < 2260.f; y += 8) {
    for (float x = kLeft + 4.f; x < 2096.f; x += 8) {
      if (!m_pGraph->IsPositionInThePath(TVec2(x, y)) || kBridgeDeck.Contains(x, y)) continue;
      ++iWalkable;
      if (IsWater(PixelAt(x, y)) && vWet.size() < 20) vWet.push_back(lw::Format("(%g, %g)", x, y));
    }
  }
  EXPECT_GT(iWalkable, 40000);  // the village, the wood and the glade: about 3100 x 1100 pixels
  EXPECT_TRUE(vWet.empty()) << "water painted on walkable ground at " << ::testing::PrintToString(vWet);
}

TEST_F(SampleVillagePaintingTest, RiverAndLakeArePaintedWhereNobodyWalks) {
  const Rect kRiverNorth = {-832, 350, -768, 600}, kRiverSouth = {-832, 700, -768, 1440};
  const Rect kLake = {-1950, 1520, 1150, 2250};
  for (const Rect& r : {kRiverNorth, kRiverSouth, kLake}) {
    SCOPED_TRACE(lw::Format("(%g, %g)-(%g, %g)", r.left, r.top, r.right, r.bottom));
    // Mostly water: ripples, lily pads and the islet are the rest.
    EXPECT_GT(WaterShare(r), 0.9);
    for (float y = r.top; y <= r.bottom; y += 16) {
      for (float x = r.left; x <= r.right; x += 16) {
        ASSERT_FALSE(m_pGraph->IsPositionInThePath(TVec2(x, y))) << x << ", " << y << " is walkable water";
      }
    }
  }
}
