// The rendering list of the sample village, frame after frame, against one made from nothing: the list keeps
// rectangles and the previous frame's order between frames, and must still give what a fresh look at the world
// gives, whatever moved, turned, grew, changed its frame or picture, hid, left or came to stand level with another.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "engine/render/HX2DImage.h"
#include "game/world/MGBackground.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "tests/game/play/GameFixture.h"
#include "tests/game/script/SampleVillageFixture.h"
#include "tests/support/TurnSprite.h"

namespace {

// One object of the list as the rules place it.
struct Placed {
  HX2DRenderableObject* m_pObject;
  int m_iLayer;
  TRect m_Rect;
  bool m_bStill;
};

class VillageRenderingListTest : public SampleVillageTest {
 protected:
  VillageRenderingListTest() : SampleVillageTest("Listers", true) {}
  void SetUp() override {
    SampleVillageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadNewGame());
  }

  // The rectangle of the object's picture made from nothing (no rectangle kept by its sprite).
  static TRect FreshRect(HX2DRenderableObject* pObject) {
    HX2DImageInterface* pImage = pObject->GetImage();
    const auto* pStill = dynamic_cast<const HX2DImage*>(pImage);
    if (pStill && pStill->GetTextureDatabase()) return pImage->GetRect();
    return pImage->GetSprite()->GetRect(TDrawSpec(), -1);
  }
  // A plain still picture with a transform of numbers: what the pointer's searches may pass over by its rectangle.
  static bool IsStill(HX2DRenderableObject* pObject) {
    const auto* pImage = dynamic_cast<const HX2DImage*>(pObject->GetImage());
    const TSprite* pSprite = pImage ? pObject->GetImage()->GetSprite().get() : nullptr;
    if (!pSprite || pImage->GetTextureDatabase() || !pSprite->GetTexture() || !pSprite->GetChildren().empty())
      return false;
    for (const auto& row : pSprite->GetSpec().m_Matrix.m)
      for (float f : row)
        if (!std::isfinite(f)) return false;
    return true;
  }

  // The list as the rules say it, made from nothing: every object the world index gives for the view (the first
  // of an id), with a visible picture that meets the view, by layer, then back to front (a depth that is not a
  // number furthest back, the two zeros one depth), then by id.
  std::vector<Placed> FreshList() {
    const TRect view = MGBackground::GetInstance()->GetViewRect();
    std::vector<HX2DRenderableObject*> vFound;
    m_pGame->GetQuadTree()->Query(view, vFound);
    std::set<ObjectID> ids;
    struct Sorted {
      Placed placed;
      float fDepth;
      ObjectID id;
    };
    std::vector<Sorted> v;
    for (HX2DRenderableObject* pObject : vFound) {
      if (!ids.insert(pObject->GetID()).second) continue;
      HX2DImageInterface* pImage = pObject->GetImage();
      const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
      if (!pSprite) continue;
      const TRect rect = FreshRect(pObject);
      const bool bMeets = !(view.left > rect.right || view.top > rect.bottom || rect.left > view.right ||
                            rect.top > view.bottom);
      if (!bMeets || !pSprite->IsVisible()) continue;
      float fDepth = pObject->GetPosition().y;
      if (std::isnan(fDepth)) fDepth = -std::numeric_limits<float>::infinity();
      v.push_back({{pObject, pSprite->GetLayer(), rect, IsStill(pObject)}, fDepth, pObject->GetID()});
    }
    std::sort(v.begin(), v.end(), [](const Sorted& a, const Sorted& b) {
      if (a.placed.m_iLayer != b.placed.m_iLayer) return a.placed.m_iLayer < b.placed.m_iLayer;
      if (a.fDepth != b.fDepth) return a.fDepth < b.fDepth;
      return a.id < b.id;
    });
    std::vector<Placed> out;
    for (const Sorted& s : v) out.push_back(s.placed);
    return out;
  }

  // The game's list against the fresh one: the same objects in the same layers and order, each with the fresh
  // rectangle, and a kept rectangle (one that holds) for exactly the still pictures.
  void ExpectTheFreshList() {
    const std::vector<Placed> vFresh = FreshList();
    size_t i = 0;
    int iLast = std::numeric_limits<int>::min();
    for (const MGGame::RenderLayer& layer : m_pGame->GetRenderingList()) {
      EXPECT_GT(layer.m_iLayer, iLast) << "layers ascend";
      iLast = layer.m_iLayer;
      ASSERT_EQ(layer.m_vBounds.size(), layer.m_vObjects.size());
      for (size_t j = 0; j < layer.m_vObjects.size(); ++j, ++i) {
        ASSERT_LT(i, vFresh.size()) << "more objects listed than in view: " << layer.m_vObjects[j]->GetName();
        const Placed& fresh = vFresh[i];
        HX2DRenderableObject* pObject = layer.m_vObjects[j];
        ASSERT_EQ(pObject, fresh.m_pObject) << "place " << i << ": " << pObject->GetName() << " listed, "
                                            << fresh.m_pObject->GetName() << " in view";
        EXPECT_EQ(layer.m_iLayer, fresh.m_iLayer) << pObject->GetName();
        EXPECT_TRUE(pObject->IsInRenderingList()) << pObject->GetName();
        const MGGame::RenderLayer::PickBounds& bounds = layer.m_vBounds[j];
        EXPECT_EQ(bounds.m_Rect, fresh.m_Rect) << pObject->GetName();
        EXPECT_EQ(bounds.Holds(*pObject->GetImage()->GetSprite()), fresh.m_bStill) << pObject->GetName();
      }
    }
    EXPECT_EQ(i, vFresh.size()) << "every object in view is listed";
    EXPECT_EQ(m_pGame->GetRenderedCount(), static_cast<int>(vFresh.size()));
  }

  // Between a change and the next list: a kept rectangle that still says it holds is the picture's own.
  void ExpectKeptRectanglesToHold(const char* sAfter) {
    for (const MGGame::RenderLayer& layer : m_pGame->GetRenderingList()) {
      for (size_t j = 0; j < layer.m_vObjects.size(); ++j) {
        HX2DRenderableObject* pObject = layer.m_vObjects[j];
        if (!pObject->GetImage() || !layer.m_vBounds[j].Holds(*pObject->GetImage()->GetSprite())) continue;
        EXPECT_EQ(layer.m_vBounds[j].m_Rect, FreshRect(pObject)) << pObject->GetName() << " after " << sAfter;
      }
    }
  }

  // The listed objects that answer pick(object) true, front ones last.
  std::vector<HX2DRenderableObject*> Listed(const std::function<bool(HX2DRenderableObject*)>& pick) {
    std::vector<HX2DRenderableObject*> v;
    for (const MGGame::RenderLayer& layer : m_pGame->GetRenderingList())
      for (HX2DRenderableObject* pObject : layer.m_vObjects)
        if (pick(pObject)) v.push_back(pObject);
    return v;
  }
  static bool IsAnimated(HX2DRenderableObject* pObject) {
    const TSprite* pSprite = pObject->GetImage()->GetSprite().get();
    return pSprite->IsKindOf(&TAnimatedSprite::kType) &&
           static_cast<const TAnimatedSprite*>(pSprite)->GetNumFrames() > 1;
  }
};

TEST_F(VillageRenderingListTest, EveryFramesListIsTheOneAFreshLookAtTheWorldGives) {
  ASSERT_EQ(Frame(50), 0) << ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectTheFreshList());
  const std::vector<HX2DRenderableObject*> vStill = Listed(IsStill), vAnimated = Listed(IsAnimated);
  ASSERT_GE(vStill.size(), 6u) << "the green shows still decor";
  ASSERT_GE(vAnimated.size(), 6u) << "and villagers at their animations";
  std::vector<HX2DRenderableObject*> vAll = Listed([](HX2DRenderableObject*) { return true; });
  HX2DRenderableObject* pLeaving = vStill[3];
  // A picture of another size than the first still one's.
  std::shared_ptr<TTexture> pOther;
  for (HX2DRenderableObject* p : vStill) {
    const auto& pTexture = p->GetImage()->GetSprite()->GetTexture();
    const auto& pFirst = vStill[0]->GetImage()->GetSprite()->GetTexture();
    if (pTexture->GetWidth() != pFirst->GetWidth() || pTexture->GetHeight() != pFirst->GetHeight()) pOther = pTexture;
  }
  ASSERT_TRUE(pOther) << "two still pictures of different sizes";
  const auto Turn = [](HX2DRenderableObject* pObject, float fDegrees) {
    TurnSprite(pObject->GetImage()->GetSprite().get(), fDegrees);
  };
  const auto Frames = [](HX2DRenderableObject* pObject) {
    return static_cast<TAnimatedSprite*>(pObject->GetImage()->GetSprite().get());
  };
  const struct {
    const char* sWhat;
    std::function<void()> fnChange;
  } steps[] = {
      {"nothing but the village's own life", [] {}},
      {"still pictures and villagers moved",
       [&] {
         vStill[0]->SetPosition(vStill[0]->GetPosition() + TVec2(9.f, -4.f), true);
         vAnimated[0]->SetPosition(vAnimated[0]->GetPosition() + TVec2(-6.f, 30.f), true);
       }},
      {"turned", [&] { Turn(vStill[1], 35.f), Turn(vAnimated[1], -20.f); }},
      {"grown and mirrored", [&] { vStill[2]->Scale(1.5f, 2.f), vAnimated[2]->Scale(-1.f, 1.f); }},
      {"frames of their own sizes", [&] {
         // The village's animations keep one size through their frames: these frames differ.
         Frames(vAnimated[3])->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
         Frames(vAnimated[4])->SetTexture(TAnimatedTexture::Get("anim/test/pack.xml"));
       }},
      {"another frame", [&] {
         for (HX2DRenderableObject* p : {vAnimated[3], vAnimated[4]})
           Frames(p)->SetCurrentFrame((Frames(p)->GetCurrentFrame() + 1) % Frames(p)->GetNumFrames());
       }},
      {"another frame again", [&] { Frames(vAnimated[4])->SetCurrentFrame(3); }},
      {"another picture", [&] { vStill[0]->GetImage()->GetSprite()->SetTexture(pOther); }},
      {"a child picture", [&] {
         std::shared_ptr<TSprite> pChild = TSprite::Create(0, pOther);
         pChild->SetPosition(80.f, -40.f);
         vStill[4]->GetImage()->GetSprite()->AddChild(pChild);
       }},
      {"hidden", [&] { vStill[5]->SetVisible(false), vAnimated[5]->SetVisible(false); }},
      {"shown again", [&] { vStill[5]->SetVisible(true), vAnimated[5]->SetVisible(true); }},
      {"out of the world", [&] { HX2DRenderableObject::QuadTree::Detach(pLeaving); }},
      {"back in it", [&] { ASSERT_TRUE(m_pGame->GetQuadTree()->Insert(pLeaving)); }},
      {"level with others",
       [&] {
         // Ids on both sides of each other's, at one depth, some already level.
         const float fDepth = vAll[vAll.size() / 2]->GetPosition().y;
         for (size_t i = 0; i < vAll.size(); i += 5)
           vAll[i]->SetPosition(TVec2(vAll[i]->GetPosition().x, fDepth), true);
       }},
      {"the view moved", [&] { MGBackground::GetInstance()->ScrollView(TVec2(-140.f, 55.f)); }},
      {"the view moved far", [&] { MGBackground::GetInstance()->ScrollView(TVec2(900.f, -300.f)); }},
      {"the view back", [&] { MGBackground::GetInstance()->ScrollView(TVec2(-760.f, 245.f)); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.sWhat);
    step.fnChange();
    ASSERT_NO_FATAL_FAILURE(ExpectKeptRectanglesToHold(step.sWhat));
    // A few frames of the village's life after each change, each listed again.
    for (int iFrame = 0; iFrame < 8; ++iFrame) {
      ASSERT_EQ(Frame(50), 0) << ReadLog();
      ASSERT_NO_FATAL_FAILURE(ExpectTheFreshList()) << "frame " << iFrame;
    }
  }
}

} // namespace
