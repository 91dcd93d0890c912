// The rendering list (what is in view, in which layer, back to front) and the drawing of the world: the objects of
// each layer between the effects of the layers, the carried object on top, drawn into a recorder.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DIDraggable.h"
#include "engine/render/HX2DImage.h"
#include "sdk/backend/headless/RecordingRenderDevice.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "tests/game/play/GameViewFixture.h"

namespace {

const char* const kPicture = "backgrounds/objects/test_red.png";  // 64 x 64

// A world object showing the test picture centred on its position, in a sprite layer; it can be carried.
class Piece : public HX2DRenderableObject, public HX2DIDraggable {
 public:
  Piece(ObjectID id, int iLayer, TVec2 position) {
    m_sName = lw::Format("piece_%04x", id);
    m_ObjectID = id;
    auto* pImage = new HX2DImage();
    pImage->SetTexture(kPicture, -1);
    pImage->GetSprite()->SetLayer(iLayer);
    m_pImageInterface = pImage;
    SetPosition(position, false);
  }
  void DropImage() {
    delete m_pImageInterface;
    m_pImageInterface = nullptr;
  }
  void OnStartDrag(const TVec2&) override {}
  void OnDrag(const TVec2&) override {}
  void OnDrop(const TVec2&) override {}
};

class RenderingListTest : public GameViewTest {
 protected:
  RenderingListTest() : GameViewTest(Game::kTest) {}

  void SetUp() override {
    GameViewTest::SetUp();
    m_pDevice = std::make_unique<lw::RecordingRenderDevice>();
    m_pRenderer = std::make_unique<TRenderer>(m_pDevice.get());
    m_pTree = std::make_unique<HX2DRenderableObject::QuadTree>(3, TPoint(-4096, -4096), TPoint(4096, 4096));
    m_pTestGame->SetQuadTree(m_pTree.get());
    m_pTestGame->SetState(GameState::PLAYING);
    ShowFromTopLeft(0.f, 0.f);
    ASSERT_EQ(m_pBackground->GetViewRect(), TRect(0, 0, 1024, 768));
    // Aimed at the view as the game's tick aims them before the effects move.
    const TVec2 viewPoint = m_pBackground->GetViewPoint();
    HX2DFxManager::GetInstance()->m_vCamera = TVec3(-viewPoint.x, -viewPoint.y, 1.f);
    TLuaParticleSystem::ResetSeedSequence(7);
  }

  void TearDown() override {
    m_vPieces.clear();
    m_pTestGame->SetQuadTree(nullptr);
    m_pTree.reset();
    m_pRenderer.reset();
    m_pDevice.reset();
    GameViewTest::TearDown();
  }

  Piece* Add(ObjectID id, int iLayer, TVec2 position) {
    m_vPieces.push_back(std::make_unique<Piece>(id, iLayer, position));
    Piece* pPiece = m_vPieces.back().get();
    EXPECT_TRUE(m_pTree->Insert(pPiece)) << pPiece->GetName();
    return pPiece;
  }

  // A burst of sparks in an effect layer, far to the right of every piece, so its quads tell its layer.
  std::shared_ptr<HX2DFx> AddEffect(int iLayer) {
    return HX2DFxManager::GetInstance()->AddFx(iLayer, "fx/test_burst.lua", 3000 + 100 * iLayer, -500, nullptr);
  }
  // A burst on the object it follows.
  std::shared_ptr<HX2DFx> AddFollower(int iLayer, HX2DRenderableObject* pFollowed) {
    std::shared_ptr<HX2DFx> pFx = HX2DFxManager::GetInstance()->AddFx(iLayer, "fx/test_burst.lua", 0, 0, nullptr);
    pFx->SetFollowedObject(pFollowed);
    return pFx;
  }

  // The pieces of each layer, back to front, as the list holds them.
  std::vector<std::vector<str>> Layers() {
    std::vector<std::vector<str>> out;
    for (const MGGame::RenderLayer& layer : m_pGame->GetRenderingList()) {
      out.emplace_back();
      for (HX2DRenderableObject* p : layer.m_vObjects) out.back().push_back(p->GetName());
    }
    return out;
  }
  std::vector<int> LayerNumbers() {
    std::vector<int> out;
    for (const MGGame::RenderLayer& layer : m_pGame->GetRenderingList()) out.push_back(layer.m_iLayer);
    return out;
  }

  // What Draw drew, in order: "fx<layer>" for a burst, the piece's name for a piece; one entry per run of quads.
  std::vector<str> Drawn() {
    m_pDevice->Clear();
    m_pGame->Draw();
    std::vector<str> out;
    for (const auto& quad : m_pDevice->GetQuads()) {
      lw::TRectF b = quad.Bounds();
      TVec2 centre(b.x + b.w / 2, b.y + b.h / 2);
      str what = "?";
      if (quad.m_sTexture.find("spark") != str::npos) {
        what = "fx" + std::to_string(static_cast<int>(std::lround((centre.x - 3000.f) / 100.f)));
      } else {
        for (const auto& pPiece : m_vPieces)
          if (std::fabs(pPiece->GetPosition().x - centre.x) < 2.f && std::fabs(pPiece->GetPosition().y - centre.y) < 2.f)
            what = pPiece->GetName();
      }
      if (out.empty() || out.back() != what) out.push_back(what);
    }
    return out;
  }

  // The sparks the last Draw put within a few pixels of a world point (an effect following an object emits there).
  int SparksNear(TVec2 point) {
    int n = 0;
    for (const auto& quad : m_pDevice->GetQuads()) {
      lw::TRectF b = quad.Bounds();
      if (quad.m_sTexture.find("spark") != str::npos && std::fabs(b.x + b.w / 2 - point.x) < 8.f &&
          std::fabs(b.y + b.h / 2 - point.y) < 8.f)
        ++n;
    }
    return n;
  }

  std::unique_ptr<lw::RecordingRenderDevice> m_pDevice;
  std::unique_ptr<TRenderer> m_pRenderer;
  std::unique_ptr<HX2DRenderableObject::QuadTree> m_pTree;
  std::vector<std::unique_ptr<Piece>> m_vPieces;
};

TEST_F(RenderingListTest, FurtherDownIsFurtherFrontAndEqualDepthsKeepTheirIdOrder) {
  Add(0x1C05, Layer::CHARACTERS, TVec2(500, 100));
  Add(0x1C00, Layer::CHARACTERS, TVec2(600, 120));
  // Three at one depth, put in the world out of id order.
  Add(0x1C13, Layer::CHARACTERS, TVec2(300, 400));
  Add(0x1C11, Layer::CHARACTERS, TVec2(100, 400));
  Add(0x1C12, Layer::CHARACTERS, TVec2(200, 400));
  const std::vector<std::vector<str>> expected = {
      {"piece_1c05", "piece_1c00", "piece_1c11", "piece_1c12", "piece_1c13"}};
  for (int iRun = 0; iRun < 3; ++iRun) {
    ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
    EXPECT_EQ(Layers(), expected) << "run " << iRun;
  }
  EXPECT_EQ(m_pGame->GetRenderedCount(), 5);
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c05", "piece_1c00", "piece_1c11", "piece_1c12", "piece_1c13"}));

  // A crowd at one depth, large enough that a sort that does not keep the order given would shuffle it.
  m_vPieces.clear();
  std::vector<str> crowd;
  for (int i = 0; i < 48; ++i) {
    ObjectID id = static_cast<ObjectID>(0x1D00 + (i * 29) % 48);  // every id once, out of order
    Add(id, Layer::CHARACTERS, TVec2(20.f * i + 10.f, 500));
  }
  for (int i = 0; i < 48; ++i) crowd.push_back(lw::Format("piece_%04x", 0x1D00 + i));
  for (int iRun = 0; iRun < 2; ++iRun) {
    ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
    EXPECT_EQ(Layers(), std::vector<std::vector<str>>({crowd})) << "run " << iRun;
  }
}

TEST_F(RenderingListTest, DepthsOnBothSidesOfZeroComeInTheirNumbersOrder) {
  // Depths above the view's top edge, the two zeros (one depth: their id decides), fractions and a large one,
  // given out of order; the ids run against the depths where they could mislead.
  struct Case {
    ObjectID id;
    float fDepth;
  };
  const Case aCases[] = {
      {0x1E01, 30.5f},  {0x1E02, -0.f},  {0x1E03, -20.f}, {0x1E04, 0.f},   {0x1E05, 0.25f},
      {0x1E06, -0.25f}, {0x1E07, -20.f}, {0x1E08, 700.f}, {0x1E09, -31.f}, {0x1E00, 0.f},
  };
  for (size_t i = 0; i < std::size(aCases); ++i)
    Add(aCases[i].id, Layer::CHARACTERS, TVec2(70.f * static_cast<float>(i) + 40.f, aCases[i].fDepth));
  const std::vector<std::vector<str>> expected = {{"piece_1e09", "piece_1e03", "piece_1e07", "piece_1e06", "piece_1e00",
                                                   "piece_1e02", "piece_1e04", "piece_1e05", "piece_1e01", "piece_1e08"}};
  for (int iRun = 0; iRun < 2; ++iRun) {
    ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
    EXPECT_EQ(Layers(), expected) << "run " << iRun;
  }
}

TEST_F(RenderingListTest, LayersComeInAscendingOrderWithOnlyTheLayersPresent) {
  Add(0x1C01, Layer::FOGS, TVec2(100, 700));
  Add(0x1C02, Layer::BACKGROUND, TVec2(200, 600));
  Add(0x1C03, Layer::FLOOR, TVec2(300, 100));
  Add(0x1C04, Layer::FOGS, TVec2(400, 50));
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  EXPECT_EQ(LayerNumbers(), std::vector<int>({0, 1, 4}));
  EXPECT_EQ(Layers(), std::vector<std::vector<str>>({{"piece_1c02"}, {"piece_1c03"}, {"piece_1c04", "piece_1c01"}}));
  // A layer emptied since the last frame leaves the list.
  m_vPieces[2].reset();
  m_vPieces.erase(m_vPieces.begin() + 2);
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  EXPECT_EQ(LayerNumbers(), std::vector<int>({0, 4}));
}

// The view is (0, 0)-(1024, 768); a piece's picture spans 64 pixels around its position.
TEST_F(RenderingListTest, WhatIsInViewAndWhatCountsAsInView) {
  Piece* pProbe = Add(0x1C00, Layer::FLOOR, TVec2(500, 300));
  const TRect r = pProbe->GetImage()->GetRect();
  ASSERT_EQ(r.GetWidth(), 64);
  const float fLeftToCentre = 500.f - static_cast<float>(r.left), fRightToCentre = static_cast<float>(r.right) - 500.f;
  const float fTopToCentre = 300.f - static_cast<float>(r.top), fBottomToCentre = static_cast<float>(r.bottom) - 300.f;
  struct Case {
    const char* what;
    TVec2 position;
    bool bListed;
  } cases[] = {
      {"ends on the left edge", {-fRightToCentre, 300}, true},
      {"ends just left of it", {-fRightToCentre - 1, 300}, false},
      {"begins on the right edge", {1024 + fLeftToCentre, 300}, true},
      {"begins just right of it", {1025 + fLeftToCentre, 300}, false},
      {"ends on the top edge", {500, -fBottomToCentre}, true},
      {"ends just above it", {500, -fBottomToCentre - 1}, false},
      {"begins on the bottom edge", {500, 768 + fTopToCentre}, true},
      {"begins just below it", {500, 769 + fTopToCentre}, false},
  };
  ObjectID id = 0x1C10;
  std::map<str, const Case*> byName;
  for (const Case& c : cases) byName[Add(id++, Layer::FLOOR, c.position)->GetName()] = &c;
  Piece* pHidden = Add(0x1C40, Layer::FLOOR, TVec2(600, 300));
  pHidden->SetVisible(false);
  Piece* pBare = Add(0x1C41, Layer::FLOOR, TVec2(700, 300));
  pBare->DropImage();

  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  ASSERT_EQ(m_pGame->GetRenderingList().size(), 1u);
  std::vector<str> listed = Layers()[0];
  for (const auto& entry : byName) {
    bool bListed = std::find(listed.begin(), listed.end(), entry.first) != listed.end();
    EXPECT_EQ(bListed, entry.second->bListed) << entry.second->what;
  }
  for (const auto& pPiece : m_vPieces) {
    if (byName.count(pPiece->GetName())) {
      EXPECT_EQ(pPiece->IsInRenderingList(), byName[pPiece->GetName()]->bListed) << byName[pPiece->GetName()]->what;
    }
  }
  // Hidden: not drawn, but in view, so that what follows it is drawn.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), pHidden->GetName()), 0);
  EXPECT_TRUE(pHidden->IsInRenderingList());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), pBare->GetName()), 0);
  EXPECT_EQ(m_pGame->GetRenderedCount(), 5);

  // An effect following the hidden piece is drawn; one following a piece out of view is not.
  auto pFollowsHidden = AddFollower(Layer::FLOOR, pHidden);
  auto pFollowsGone = AddFollower(Layer::AIR, m_vPieces[2].get());  // "ends just left of it"
  ASSERT_EQ(HX2DFxManager::GetInstance()->Update(16), 0);
  std::vector<str> drawn = Drawn();
  EXPECT_GT(SparksNear(pHidden->GetPosition()), 0);
  EXPECT_EQ(SparksNear(m_vPieces[2]->GetPosition()), 0);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), pHidden->GetName()), 0);
  pFollowsHidden->SetFollowedObject(nullptr);
  pFollowsGone->SetFollowedObject(nullptr);

  // On the map every object of the world is listed, seen or not, except one with nothing to show.
  m_pTestGame->SetState(GameState::MAP);
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  EXPECT_EQ(m_pGame->GetRenderedCount(), static_cast<int>(m_vPieces.size()) - 1);
  listed = Layers()[0];
  EXPECT_EQ(std::count(listed.begin(), listed.end(), pHidden->GetName()), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), pBare->GetName()), 0);
  EXPECT_FALSE(ErrorReported());
}

TEST_F(RenderingListTest, EachLayersEffectsComeBetweenTheObjectsAsTheLayersPresentGiveThem) {
  struct Case {
    std::vector<int> layers;
    std::vector<str> drawn;
  } cases[] = {
      {{0, 2}, {"fx0", "o0", "fx1", "o2", "fx2", "fx3", "fx4", "fx5"}},
      {{0, 1, 2}, {"fx0", "o0", "fx1", "o1", "fx2", "o2", "fx3", "fx4", "fx5"}},
      {{}, {"fx0", "fx1", "fx2", "fx3", "fx4", "fx5"}},
      {{1}, {"fx0", "o1", "fx1", "fx2", "fx3", "fx4", "fx5"}},
      {{0, 2, 3}, {"fx0", "o0", "fx1", "o2", "fx2", "o3", "fx3", "fx4", "fx5"}},
      {{0, 1, 2, 3, 4, 5}, {"fx0", "o0", "fx1", "o1", "fx2", "o2", "fx3", "o3", "fx4", "o4", "fx5", "o5"}},
      {{5}, {"fx0", "fx1", "fx2", "fx3", "fx4", "o5", "fx5"}},
      // A sprite layer below the first effect layer comes first, without effects of its own.
      {{-1, 1}, {"o-1", "fx0", "o1", "fx1", "fx2", "fx3", "fx4", "fx5"}},
  };
  for (int i = 0; i < 6; ++i) AddEffect(i);
  ASSERT_EQ(HX2DFxManager::GetInstance()->Update(16), 0);
  for (const Case& c : cases) {
    m_vPieces.clear();
    std::map<str, str> labels;
    for (int iLayer : c.layers) {
      Piece* pPiece = Add(static_cast<ObjectID>(0x1C08 + iLayer), iLayer, TVec2(200.f + 100.f * iLayer, 300));
      labels[pPiece->GetName()] = "o" + std::to_string(iLayer);
    }
    ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
    std::vector<str> drawn = Drawn();
    for (str& s : drawn)
      if (labels.count(s)) s = labels[s];
    str sLayers;
    for (int iLayer : c.layers) sLayers += std::to_string(iLayer) + " ";
    EXPECT_EQ(drawn, c.drawn) << "layers present: " << sLayers;
  }
}

TEST_F(RenderingListTest, TheCarriedObjectIsDrawnAgainOverEverything) {
  AddEffect(Layer::SELECTED_OBJECT);
  ASSERT_EQ(HX2DFxManager::GetInstance()->Update(16), 0);
  Piece* pBack = Add(0x1C01, Layer::CHARACTERS, TVec2(100, 200));
  Piece* pCarried = Add(0x1C02, Layer::CHARACTERS, TVec2(200, 100));
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);

  m_pTestGame->SetSelectedSprite(pCarried);
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c02", "piece_1c01", "fx5"})) << "selected, not carried: once";
  pCarried->m_bDragging = true;
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c02", "piece_1c01", "fx5", "piece_1c02"}));
  // Lifted out of its layer, it is drawn on top only.
  m_pGame->RemoveFromRenderingList(pCarried);
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c01", "fx5", "piece_1c02"}));
  // The whole layer gone: its entry goes with it.
  m_pGame->RemoveFromRenderingList(pBack);
  EXPECT_TRUE(m_pGame->GetRenderingList().empty());
  EXPECT_EQ(Drawn(), std::vector<str>({"fx5", "piece_1c02"}));

  // The background as the selection (the map being dragged) adds nothing.
  m_pTestGame->SetSelectedSprite(m_pBackground);
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c02", "piece_1c01", "fx5"}));
}

// The screen is drawn more often than the game ticks: the view can jump between the tick that made the list and the
// drawing (the HUD's arrows to another villager, a message's place, a place picked on the map, which also ends the
// map's list of the whole world), and the drawing is then the new view's. A view that did not move keeps the list
// as it was made.
TEST_F(RenderingListTest, TheFrameDrawnAfterTheViewJumpedIsTheNewViews) {
  m_pBackground->SetBounds(-256.f, 4000.f, -256.f, 2000.f);
  struct Case {
    const char* what;
    bool bFromTheMap;
    TVec2 newTopLeft;
    std::vector<str> listed;
  } cases[] = {
      {"a jump to another place", false, {2500, 0}, {"piece_1c02"}},
      {"the map closed on another place", true, {2500, 0}, {"piece_1c02"}},
      {"the map closed on the same place", true, {0, 0}, {"piece_1c01"}},
      {"a scroll bringing in the edge", false, {100, 0}, {"piece_1c01", "piece_1c03"}},
      {"no move", false, {0, 0}, {"piece_1c01"}},
  };
  for (const Case& c : cases) {
    m_vPieces.clear();
    Add(0x1C01, Layer::FLOOR, TVec2(500, 300));
    Add(0x1C02, Layer::FLOOR, TVec2(2800, 300));
    Add(0x1C03, Layer::FLOOR, TVec2(1100, 320));  // just past the right edge of the first view
    m_pTestGame->SetState(c.bFromTheMap ? GameState::MAP : GameState::PLAYING);
    ShowFromTopLeft(0.f, 0.f);
    ASSERT_EQ(m_pGame->ComputeRenderingList(), 0) << c.what;

    if (c.bFromTheMap) m_pTestGame->SetState(GameState::PLAYING);
    ShowFromTopLeft(c.newTopLeft.x, c.newTopLeft.y);
    const TRect view = m_pBackground->GetViewRect();
    ASSERT_TRUE(view.left == static_cast<int>(c.newTopLeft.x) && view.top == static_cast<int>(c.newTopLeft.y))
        << c.what << ": the view is at " << view.left << "," << view.top;
    EXPECT_EQ(Drawn(), c.listed) << c.what;
    EXPECT_EQ(Layers(), std::vector<std::vector<str>>({c.listed})) << c.what;
    // The effects are placed from the same view.
    const TVec3& camera = HX2DFxManager::GetInstance()->m_vCamera;
    const TVec2 viewPoint = m_pBackground->GetViewPoint();
    EXPECT_TRUE(camera.x == -viewPoint.x && camera.y == -viewPoint.y)
        << c.what << ": the effects' camera at " << camera.x << "," << camera.y;
  }

  // Not made again while the view stays: an object taken out of the list since stays out.
  m_vPieces.clear();
  Piece* pLifted = Add(0x1C01, Layer::FLOOR, TVec2(500, 300));
  Add(0x1C02, Layer::FLOOR, TVec2(600, 300));
  ShowFromTopLeft(0.f, 0.f);
  ASSERT_EQ(m_pGame->ComputeRenderingList(), 0);
  m_pGame->RemoveFromRenderingList(pLifted);
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c02"}));
  EXPECT_EQ(Drawn(), std::vector<str>({"piece_1c02"}));
  EXPECT_FALSE(ErrorReported());
}

} // namespace
