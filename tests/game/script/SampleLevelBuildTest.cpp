// The sample level built by the game's own constructors, in the loading's order: the map of package/map.lua, the
// settings of package/main.lua, the world's spatial index over the tiles, then the level design. Everything is
// built, placed where the world's index finds it, and nothing is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>

#include "engine/core/HX2DRandomGenerator.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindMap.h"
#include "game/script/MGBindShop.h"
#include "game/script/MGBindSources.h"
#include "game/world/MGBackgroundTile.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGZone.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/storage/TFile.h"
#include "tests/game/play/GameViewFixture.h"

namespace {

// The game makes its world's index while it loads a level; the test builds the same one and hands it over.
struct GameAccess : MGGame {
  static void SetQuadTree(HX2DRenderableObject::QuadTree* pTree) {
    if (MGGame* pGame = MGGame::GetInstance()) pGame->*(&GameAccess::m_pQuadTree) = pTree;
  }
};

class SampleLevelBuildTest : public GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    InitRandomGenerator();
    g_pRandom->Seed(20261215);
    ASSERT_EQ(MGRegisterMapGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterDecorGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterSourceGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterShopGlobals(Script()->GetState()), 0);
    MGCharacter::sm_vLeftFleePositions.clear();
    MGCharacter::sm_vRightFleePositions.clear();
  }
  void TearDown() override {
    HX2DObjectManager::DeleteAll();
    GameAccess::SetQuadTree(nullptr);
    m_pQuadTree.reset();
    MGCharacter::sm_vLeftFleePositions.clear();
    MGCharacter::sm_vRightFleePositions.clear();
    ReleaseRandomGenerator();
    GameViewTest::TearDown();
  }

  void Run(const str& sPath) { ASSERT_TRUE(Script()->RunScript(sPath)) << sPath << "\n" << m_sScriptErrors; }

  // The world's index as the game builds it at the end of package/: over the bounds and the level's margins, with
  // every tile in it. False when a tile does not fit (it would never be drawn).
  bool BuildWorldIndex() {
    const int iHalfWidth =
        static_cast<int>(std::max(std::fabs(m_pBackground->GetMinX()), std::fabs(m_pBackground->GetMaxX())) + 256) +
        static_cast<int>(Script()->GetGlobalNumber("quadtree_secure_distance_width"));
    const int iHalfHeight =
        static_cast<int>(std::max(std::fabs(m_pBackground->GetMinY()), std::fabs(m_pBackground->GetMaxY())) + 256) +
        static_cast<int>(Script()->GetGlobalNumber("quadtree_secure_distance_height"));
    m_pQuadTree = std::make_unique<HX2DRenderableObject::QuadTree>(
        static_cast<int>(Script()->GetGlobalNumber("quadtree_level_of_details")), TPoint(-iHalfWidth, -iHalfHeight),
        TPoint(iHalfWidth, iHalfHeight));
    GameAccess::SetQuadTree(m_pQuadTree.get());
    bool bAllIn = true;
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_BACKGROUND_TILE)) {
      bAllIn = m_pQuadTree->Insert(static_cast<HX2DRenderableObject*>(entry.second)) && bAllIn;
    }
    return bAllIn;
  }

  // The map, the settings, the world's index and the level design, in the loading's order.
  void BuildLevel() {
    Run("package/map.lua");
    Run("package/main.lua");
    ASSERT_TRUE(BuildWorldIndex());
    const str sDefines = Script()->GetGlobalString("leveldesign_variable_defines");
    for (const str& sPath : TFile::ListFiles("package/leveldesign", false)) {
      if (sPath != sDefines) Run(sPath);
    }
  }

  static size_t Count(ClassID classID) { return HX2DObjectManager::GetObjectCount(classID); }

  std::unique_ptr<HX2DRenderableObject::QuadTree> m_pQuadTree;
};

} // namespace

TEST_F(SampleLevelBuildTest, TheMapAndItsDecorBuildWithTheGamesConstructorsAndEnterTheWorld) {
  Run("package/map.lua");
  Run("package/main.lua");
  EXPECT_EQ(Count(Class::MG_BACKGROUND_TILE), 40u);
  EXPECT_EQ(m_pBackground->GetMinX(), -1744.f);
  EXPECT_EQ(m_pBackground->GetMaxY(), 1756.f);
  // The walkable areas of the eight tiles are loaded and joined; only the banks' lines along the broken bridge's
  // deck wait for their partners, which come with the mended bridge.
  for (int c = -2; c <= 1; ++c) {
    for (int r = 1; r <= 2; ++r) EXPECT_NE(MGGraph::GetInstance()->GetTileZones(TPoint(c, r)), nullptr) << c << r;
  }
  for (const auto& pending : MGGraph::GetInstance()->GetPendingOutBorders()) {
    const HX2DLine& line = pending.first;
    EXPECT_TRUE(line.m_vStart.x == line.m_vEnd.x && (line.m_vStart.x == -440.f || line.m_vStart.x == -360.f) &&
                std::min(line.m_vStart.y, line.m_vEnd.y) >= 915.f && std::max(line.m_vStart.y, line.m_vEnd.y) <= 985.f)
        << "graph (" << line.m_vStart.x << ", " << line.m_vStart.y << ") - (" << line.m_vEnd.x << ", " << line.m_vEnd.y
        << ") is no bank's edge along the deck";
  }
  EXPECT_EQ(MGGraph::GetInstance()->GetPendingOutBorders().size(), 3u);
  EXPECT_EQ(MGCharacter::sm_vLeftFleePositions.size(), 3u);
  EXPECT_EQ(MGCharacter::sm_vRightFleePositions.size(), 3u);
  for (const TVec2& v : MGCharacter::sm_vLeftFleePositions) EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(v));
  for (const TVec2& v : MGCharacter::sm_vRightFleePositions) EXPECT_TRUE(MGGraph::GetInstance()->IsPositionInThePath(v));
  ASSERT_TRUE(BuildWorldIndex()) << "a tile lies outside the world's index";

  const str sDefines = Script()->GetGlobalString("leveldesign_variable_defines");
  for (const str& sPath : TFile::ListFiles("package/leveldesign", false)) {
    if (sPath != sDefines) Run(sPath);
  }
  // The decor's seven, and the nine pictures of the collectibles brought in.
  EXPECT_EQ(Count(Class::MG_STATIC_OBJECT), 16u);
  // The work places and food stocks, and the far bank's four pieces.
  EXPECT_EQ(Count(Class::MG_SOURCE), 27u + 4u);
  EXPECT_EQ(Count(Class::MG_COLLECTION_OBJECT), 9u);
  EXPECT_EQ(Count(Class::MG_TREE_POPULATION), 4u);
  EXPECT_EQ(Count(Class::MG_FADING_OBJECT), 1u);
  EXPECT_EQ(Count(Class::MG_ZONE), 3u);
  EXPECT_EQ(Count(Class::MG_FOG), 7u);
  // Every picture of the decor is in the world's index, where the rendering list looks.
  for (ClassID classID : {Class::MG_STATIC_OBJECT, Class::MG_TREE_POPULATION, Class::MG_FADING_OBJECT, Class::MG_FOG,
                          Class::MG_SOURCE, Class::MG_COLLECTION_OBJECT}) {
    for (const auto& entry : HX2DObjectManager::GetIDMap(classID)) {
      auto* pObject = static_cast<HX2DRenderableObject*>(entry.second);
      EXPECT_NE(pObject->GetQuadTreeNode(), nullptr) << pObject->GetName();
    }
  }
  // Once the level is loaded, each zone still to be freed finds its mist.
  HX2DObjectManager::GetInstance()->PostCreate();
  std::map<str, size_t> fogsByZone;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_ZONE)) {
    fogsByZone[entry.second->GetName()] = static_cast<MGZone*>(entry.second)->GetFogIDs().size();
  }
  EXPECT_EQ(fogsByZone, (std::map<str, size_t>{{"Z_village", 0}, {"Z_whispering_wood", 4}, {"Z_moonlit_glade", 3}}));

  EXPECT_FALSE(ErrorReported()) << ReadLog();
  EXPECT_EQ(ReadLog().find("WARNING"), str::npos) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}

// Every work place looks like itself: the picture files of two sources never hold the same pixels (the nature
// training bed once showed the strawberry patch's, pixel for pixel).
TEST_F(SampleLevelBuildTest, NoTwoPicturesOfTheSourcesAreTheSame) {
  ASSERT_NO_FATAL_FAILURE(BuildLevel());
  std::map<str, std::pair<str, const lw::TImageData*>> pictures;  // by file: the first source showing it
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SOURCE)) {
    auto* pSource = static_cast<MGSource*>(entry.second);
    for (const auto& image : pSource->GetImages()) {
      const std::shared_ptr<TTexture>& pTexture = image.second->GetSprite()->GetTexture();
      ASSERT_TRUE(pTexture && pTexture->HasPixels()) << pSource->GetName();
      pictures.emplace(pTexture->GetName(), std::make_pair(pSource->GetName(), &pTexture->GetImage()));
    }
  }
  ASSERT_GT(pictures.size(), 50u);
  for (auto a = pictures.begin(); a != pictures.end(); ++a) {
    for (auto b = std::next(a); b != pictures.end(); ++b) {
      if (a->second.first == b->second.first) continue;  // one source's own pictures
      const lw::TImageData& x = *a->second.second;
      const lw::TImageData& y = *b->second.second;
      EXPECT_FALSE(x.m_iWidth == y.m_iWidth && x.m_iHeight == y.m_iHeight && x.m_vPixels == y.m_vPixels)
          << a->first << " (" << a->second.first << ") and " << b->first << " (" << b->second.first
          << ") are the same picture";
    }
  }
}

// What the sources and collectibles of the level design promise the villagers: every source that can run out has a
// picture for empty (key 0), each has two or three pictures and two to four places to work from, every place to
// stand on lies on the walkable area, and each collectible's piece shown after delivery exists.
TEST_F(SampleLevelBuildTest, TheSourcesAndCollectiblesOfTheLevelCanBeWorkedAndReached) {
  ASSERT_NO_FATAL_FAILURE(BuildLevel());
  const MGGraph* pGraph = MGGraph::GetInstance();
  // The granary holds a third of its stock at the start, and shows it.
  auto* pGranary = dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_reservoir"));
  ASSERT_NE(pGranary, nullptr);
  ASSERT_EQ(pGranary->Update(16.f), 0);
  EXPECT_FLOAT_EQ(pGranary->GetCurrentStock() / static_cast<float>(pGranary->GetStockMaxValue()), 1.f / 3.f);
  EXPECT_EQ(pGranary->GetCurrentKey(), 33.f) << "a third full shows its third";
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SOURCE)) {
    auto* pSource = static_cast<MGSource*>(entry.second);
    const str sName = pSource->GetName();
    // The far bank's pieces are no work place: only a drop target while the bridge is broken.
    if (sName.rfind("LD_far_bank_", 0) == 0) continue;
    const auto& lImages = pSource->GetImages();
    EXPECT_GE(lImages.size(), 2u) << sName;
    EXPECT_LE(lImages.size(), 3u) << sName;
    if (dynamic_cast<MGDepletableSource*>(pSource)) {
      EXPECT_EQ(lImages.back().first, 0.f) << sName << " has no picture for empty";
      EXPECT_EQ(pSource->Update(16.f), 0) << sName;
      pSource->SetCurrentStock(0.f);
      EXPECT_EQ(pSource->Update(16.f), 0) << sName;
    }
    for (const auto& image : lImages) EXPECT_GT(image.second->GetWidth(), 0) << sName;
    // Besides the drop positions it also works from.
    const size_t uOwn = pSource->GetActionPositions().size() -
                        (pSource->IsDropAsAction() ? pSource->GetDropPositions().size() : 0u);
    EXPECT_GE(uOwn, 2u) << sName;
    EXPECT_LE(uOwn, 4u) << sName;
    for (const SourcePosition& position : pSource->GetActionPositions())
      EXPECT_TRUE(pGraph->IsPositionInThePath(position.m_vPosition))
          << sName << " (" << position.m_vPosition.x << ", " << position.m_vPosition.y << ")";
  }
  ASSERT_NE(dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_reservoir")), nullptr);
  ASSERT_NE(dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, "LD_mill_stock")), nullptr);
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_COLLECTION_OBJECT)) {
    auto* pPiece = static_cast<MGCollectionObject*>(entry.second);
    EXPECT_FALSE(pPiece->IsVisible()) << pPiece->GetName();
    EXPECT_TRUE(pGraph->IsPositionInThePath(pPiece->GetPosition())) << pPiece->GetName();
    EXPECT_EQ(pPiece->GetInteraction(), pPiece->GetName());
    EXPECT_NE(HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, pPiece->GetObjectToDisplayAfterDeposit()), nullptr)
        << pPiece->GetName();
  }
  EXPECT_FALSE(ErrorReported()) << ReadLog();
  EXPECT_EQ(m_Host.m_iGameWindowErrors, 0);
}
