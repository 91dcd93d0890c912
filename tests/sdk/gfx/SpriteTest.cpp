#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTextGraphic.h"
#include "sdk/gfx/TTexture.h"
#include "tests/sdk/gfx/GfxFixture.h"

namespace {

// A w x h picture, opaque except for a transparent left column.
std::shared_ptr<TTexture> Picture(const str& name, int w, int h) {
  lw::TImageData img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.m_vPixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = x == 0 ? 0 : 255;
  return TTexture::FromImage(img, name);
}

std::vector<str> Names(const std::vector<lw::RecordingRenderDevice::Record>& quads) {
  std::vector<str> names;
  for (const auto& q : quads) names.emplace_back(q.m_sTexture);
  return names;
}

class SpriteTest : public GfxTest {};

// A sprite that runs some code of the test's once its picture is drawn.
class Meddler : public TSprite {
 public:
  using TSprite::TSprite;
  std::function<void()> m_fnAfterDraw;

 protected:
  void DrawSelf(const TDrawSpec& combined) override {
    TSprite::DrawSelf(combined);
    if (m_fnAfterDraw) m_fnAfterDraw();
  }
};

} // namespace

TEST_F(SpriteTest, ChildrenUnderNegativeLayersDrawFirstAndLayersKeepInsertionOrder) {
  auto root = TSprite::Create(0, Picture("root", 4, 4));
  auto over2 = TSprite::Create(2, Picture("over2", 4, 4));
  auto over1a = TSprite::Create(1, Picture("over1a", 4, 4));
  auto under = TSprite::Create(-1, Picture("under", 4, 4));
  auto over1b = TSprite::Create(1, Picture("over1b", 4, 4));
  for (auto& child : {over2, over1a, under, over1b}) ASSERT_TRUE(root->AddChild(child));

  root->Draw(TDrawSpec(), -1);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"under", "root", "over1a", "over1b", "over2"}));

  // A layer change moves the child to its new place; depth 0 draws the sprite alone.
  m_Device.Clear();
  over2->SetLayer(-5);
  root->Draw(TDrawSpec(), -1);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"over2", "under", "root", "over1a", "over1b"}));
  m_Device.Clear();
  root->Draw(TDrawSpec(), 0);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"root"}));

  // Hidden: neither the sprite nor its children.
  m_Device.Clear();
  root->SetVisible(false);
  root->Draw(TDrawSpec(), -1);
  EXPECT_TRUE(Quads().empty());
}

TEST_F(SpriteTest, ChildrenLeavingOrJoiningWhileTheTreeDrawsAreDrawnAsTheTreeStoodWhenItStarted) {
  auto root = TSprite::Create(0, Picture("root", 2, 2));
  auto a = TSprite::Create(0, Picture("a", 2, 2));
  a->AddChild(TSprite::Create(0, Picture("a1", 2, 2)));
  auto b = std::make_shared<Meddler>(0, Picture("b", 2, 2));
  root->AddChild(a);
  root->AddChild(b);
  root->AddChild(TSprite::Create(0, Picture("c", 2, 2)));
  // b takes itself and c, which nobody else holds, out of the tree, and hangs a newcomer under the root and
  // under a, which has been drawn already.
  TSprite* pRoot = root.get();
  TSprite* pA = a.get();
  b->m_fnAfterDraw = [pRoot, pA] {
    pRoot->RemoveChild(pRoot->GetChildren().back());
    pRoot->RemoveChild(pRoot->GetChildren().back());
    pRoot->AddChild(TSprite::Create(0, Picture("d", 2, 2)));
    pA->AddChild(TSprite::Create(0, Picture("a2", 2, 2)));
  };
  root->Draw(TDrawSpec(), -1);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"root", "a", "a1", "b", "c"}));
  m_Device.Clear();
  b->m_fnAfterDraw = nullptr;
  root->Draw(TDrawSpec(), -1);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"root", "a", "a1", "a2", "d"}));
}

// A sprite let go of while the tree draws (nobody else holding it) is still drawn, with its children, as the tree
// stood, and goes once the drawing ends.
TEST_F(SpriteTest, SpritesLetGoOfWhileTheTreeDrawsLiveUntilTheDrawingEnds) {
  const struct {
    const char* sWhat;
    std::function<void(std::shared_ptr<TSprite>& root, TSprite* pLeaving)> fnLetGo;
    bool bMeddlerLetGo;  // the sprite that lets go is let go of too
  } cases[] = {
      {"taken out of the tree",
       [](std::shared_ptr<TSprite>& root, TSprite* pLeaving) { root->RemoveChild(pLeaving); }, false},
      {"every child taken out", [](std::shared_ptr<TSprite>& root, TSprite*) { root->RemoveChildren(); }, true},
      {"its parent destroyed", [](std::shared_ptr<TSprite>& root, TSprite*) { root.reset(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    m_Device.Clear();
    auto root = TSprite::Create(0, Picture("root", 2, 2));
    auto pMeddler = std::make_shared<Meddler>(0, Picture("meddler", 2, 2));
    auto pLeaving = TSprite::Create(0, Picture("leaving", 2, 2));
    pLeaving->AddChild(TSprite::Create(0, Picture("leaving's child", 2, 2)));
    root->AddChild(pMeddler);
    root->AddChild(pLeaving);
    std::weak_ptr<TSprite> leaving = pLeaving, meddler = pMeddler;
    TSprite* pLeavingSprite = pLeaving.get();
    pLeaving.reset();
    pMeddler.reset();
    bool bAliveAfterLettingGo = false;
    std::static_pointer_cast<Meddler>(meddler.lock())->m_fnAfterDraw = [&] {
      c.fnLetGo(root, pLeavingSprite);
      bAliveAfterLettingGo = !leaving.expired() && !meddler.expired();
    };
    TSprite* pRoot = root.get();
    pRoot->Draw(TDrawSpec(), -1);
    EXPECT_TRUE(bAliveAfterLettingGo);
    EXPECT_EQ(Names(Quads()), (std::vector<str>{"root", "meddler", "leaving", "leaving's child"}));
    EXPECT_TRUE(leaving.expired());
    EXPECT_EQ(meddler.expired(), c.bMeddlerLetGo);
  }
}

// Which children are drawn follows their visibility through every way a child comes, goes or is shown, and a
// child shown by a sibling drawn before it is drawn too.
TEST_F(SpriteTest, ChildrenAreDrawnWhileVisibleThroughEveryChangeOfTheTree) {
  struct Tree {
    std::shared_ptr<TSprite> pRoot = TSprite::Create(0, Picture("root", 2, 2));
    std::shared_ptr<TSprite> pUnder = TSprite::Create(-1, Picture("under", 2, 2));
    std::shared_ptr<TSprite> pOver = TSprite::Create(1, Picture("over", 2, 2));
    std::shared_ptr<TSprite> pOther = TSprite::Create(0, Picture("other", 2, 2));
    std::shared_ptr<Meddler> pShower = std::make_shared<Meddler>(-2, Picture("shower", 2, 2));
    Tree() {
      pUnder->SetVisible(false);
      pRoot->AddChild(pUnder);
      pRoot->AddChild(pOver);
    }
  };
  const struct {
    const char* sWhat;
    std::function<void(Tree&)> fnChange;
    std::vector<str> vDrawn;
  } steps[] = {
      {"a hidden child under", [](Tree&) {}, {"root", "over"}},
      {"every child hidden", [](Tree& t) { t.pOver->SetVisible(false); }, {"root"}},
      {"hidden twice", [](Tree& t) { t.pOver->SetVisible(false); }, {"root"}},
      {"the child under shown", [](Tree& t) { t.pUnder->SetVisible(true); }, {"under", "root"}},
      {"shown twice", [](Tree& t) { t.pUnder->SetVisible(true); }, {"under", "root"}},
      {"the shown child taken away", [](Tree& t) { t.pRoot->RemoveChild(t.pUnder); }, {"root"}},
      {"hidden away from the tree", [](Tree& t) { t.pUnder->SetVisible(false); }, {"root"}},
      {"shown away from the tree", [](Tree& t) { t.pUnder->SetVisible(true); }, {"root"}},
      {"hidden, added, then shown", [](Tree& t) {
         t.pUnder->SetVisible(false);
         t.pRoot->AddChild(t.pUnder);
         t.pUnder->SetVisible(true);
       }, {"under", "root"}},
      {"the child over shown", [](Tree& t) { t.pOver->SetVisible(true); }, {"under", "root", "over"}},
      {"a visible child moved over", [](Tree& t) { t.pUnder->SetLayer(2); }, {"root", "over", "under"}},
      {"a visible child taken by another sprite", [](Tree& t) { t.pOther->AddChild(t.pUnder); }, {"root", "over"}},
      {"a visible child with its own added", [](Tree& t) { t.pRoot->AddChild(t.pOther); },
       {"root", "other", "under", "over"}},
      {"every child taken away", [](Tree& t) { t.pRoot->RemoveChildren(); }, {"root"}},
      {"a hidden child added", [](Tree& t) {
         t.pOver->SetVisible(false);
         t.pRoot->AddChild(t.pOver);
       }, {"root"}},
      // The shower, drawn first, shows the hidden child over the picture before the children over it are drawn.
      {"shown by a sibling drawn before it", [](Tree& t) {
         Tree* pTree = &t;
         t.pShower->m_fnAfterDraw = [pTree] { pTree->pOver->SetVisible(true); };
         t.pRoot->AddChild(t.pShower);
       }, {"shower", "root", "over"}},
  };
  Tree tree;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.sWhat);
    step.fnChange(tree);
    m_Device.Clear();
    tree.pRoot->Draw(TDrawSpec(), -1);
    EXPECT_EQ(Names(Quads()), step.vDrawn);
  }
}

TEST_F(SpriteTest, DepthLimitsHowManyLevelsAreDrawn) {
  auto a = TSprite::Create(0, Picture("a", 2, 2));
  auto b = TSprite::Create(0, Picture("b", 2, 2));
  auto c = TSprite::Create(0, Picture("c", 2, 2));
  a->AddChild(b);
  b->AddChild(c);
  a->Draw(TDrawSpec(), 1);
  EXPECT_EQ(Names(Quads()), (std::vector<str>{"a", "b"}));
}

TEST_F(SpriteTest, PicturesLandWhereTheirTransformAnchorAndFlipsSay) {
  struct Case {
    const char* name;
    TDrawSpec own;
    TDrawSpec parent;
    TVec2 corners[4];  // where the source's top-left, top-right, bottom-right, bottom-left land
    float alpha;
  };
  TDrawSpec at(TVec2(100, 50));
  TDrawSpec ref(TVec2(100, 50));
  ref.SetRefPoint(TVec2(0, 0));
  TDrawSpec mirrored(TVec2(100, 50));
  mirrored.m_Matrix.Scale(-1.f, 1.f);
  TDrawSpec flipped(TVec2(100, 50));
  flipped.m_uFlags = TDrawSpec::kFlipH;
  TDrawSpec faded(TVec2(0, 0), 0.5f);
  const Case cases[] = {
      // A 20 x 10 picture is centred on its position unless a reference point is set.
      {"centred", at, TDrawSpec(), {{90, 45}, {110, 45}, {110, 55}, {90, 55}}, 1.f},
      {"reference point", ref, TDrawSpec(), {{100, 50}, {120, 50}, {120, 60}, {100, 60}}, 1.f},
      {"under a parent", at, TDrawSpec(TVec2(-100, 0), 0.5f), {{-10, 45}, {10, 45}, {10, 55}, {-10, 55}}, 0.5f},
      // Mirroring by the matrix and by the flip bit both swap left and right in place.
      {"mirrored", mirrored, TDrawSpec(), {{110, 45}, {90, 45}, {90, 55}, {110, 55}}, 1.f},
      {"flip bit", flipped, TDrawSpec(), {{110, 45}, {90, 45}, {90, 55}, {110, 55}}, 1.f},
      {"parent flip", at, flipped, {{210, 95}, {190, 95}, {190, 105}, {210, 105}}, 1.f},
      {"alpha", faded, faded, {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}}, 0.25f},
  };
  auto picture = Picture("p", 20, 10);
  for (const Case& c : cases) {
    m_Device.Clear();
    auto s = TSprite::Create(0, picture);
    s->GetSpec() = c.own;
    s->Draw(c.parent, -1);
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quads[0].m_Quad.m_vCorners[i], c.corners[i]) << c.name << " corner " << i;
    EXPECT_FLOAT_EQ(quads[0].m_Quad.m_Color.a, c.alpha) << c.name;
  }
}

// A picture placed beyond the int range still has a rectangle: its sides saturate at the range's ends instead of
// wrapping round (2^31 once became -2^31: the picture's right side left of its left side).
TEST_F(SpriteTest, RectOfAPictureBeyondTheIntRangeSaturates) {
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    float x, y;
    TRect rect;
    TRect point;  // without a picture: the point alone
  } cases[] = {
      {2147483648.f, 100.f, TRect(kMax, 95, kMax, 105), TRect(kMax, 100, kMax, 100)},
      {-3.0e9f, 100.f, TRect(kMin, 95, kMin, 105), TRect(kMin, 100, kMin, 100)},
      {100.f, 1.0e30f, TRect(90, kMax, 110, kMax), TRect(100, kMax, 100, kMax)},
  };
  auto picture = Picture("p", 20, 10);
  for (const Case& c : cases) {
    auto s = TSprite::Create(0, picture);
    s->SetPosition(c.x, c.y);
    EXPECT_EQ(s->GetRect(TDrawSpec(), -1), c.rect) << c.x << ", " << c.y;
    EXPECT_EQ(TSprite::Create(0)->GetRect(TDrawSpec(TVec2(c.x, c.y)), -1), c.point) << c.x << ", " << c.y;
  }
}

TEST_F(SpriteTest, RectCoversChildrenAndHitTestsHonourAlphaAndVisibility) {
  auto root = TSprite::Create(0, Picture("root", 20, 10));
  root->SetPosition(100, 50);
  auto child = TSprite::Create(1, Picture("child", 4, 4));
  child->SetPosition(30, 0);  // relative to the root: centred on (130, 50)
  root->AddChild(child);

  EXPECT_EQ(root->GetRect(TDrawSpec(), 0), TRect(90, 45, 110, 55));
  EXPECT_EQ(root->GetRect(TDrawSpec(), -1), TRect(90, 45, 132, 55));
  EXPECT_EQ(TSprite::Create(0)->GetRect(TDrawSpec(TVec2(7, 8)), -1), TRect(7, 8, 7, 8));

  struct Case {
    TPoint point;
    int alphaTest;
    bool hit;
  };
  const Case cases[] = {
      {{100, 50}, -1, true},   // inside
      {{90, 50}, -1, true},    // the transparent column counts without an alpha test
      {{90, 50}, 1, false},    // but not with one
      {{91, 50}, 1, true},
      {{110, 50}, -1, false},  // right edge is outside
      {{130, 50}, 1, true},    // the child, through the root
      {{120, 50}, -1, false},  // between them
  };
  for (const Case& c : cases)
    EXPECT_EQ(root->HitTest(c.point, TDrawSpec(), c.alphaTest, -1), c.hit) << c.point.x << "," << c.point.y;
  EXPECT_FALSE(root->HitTest(TPoint(130, 50), TDrawSpec(), -1, 0));
  child->SetVisible(false);
  EXPECT_FALSE(root->HitTest(TPoint(130, 50), TDrawSpec(), -1, -1));

  // Hit tests undo mirroring: the transparent column is now the right edge, and the left edge is outside.
  root->GetMatrix().Scale(-1.f, 1.f);
  EXPECT_TRUE(root->HitTest(TPoint(110, 50), TDrawSpec(), -1, 0));
  EXPECT_FALSE(root->HitTest(TPoint(110, 50), TDrawSpec(), 1, 0));
  EXPECT_TRUE(root->HitTest(TPoint(91, 50), TDrawSpec(), 1, 0));
  EXPECT_FALSE(root->HitTest(TPoint(90, 50), TDrawSpec(), -1, 0));
}

TEST_F(SpriteTest, TreeLinksStayConsistent) {
  auto a = TSprite::Create();
  auto b = TSprite::Create();
  auto c = TSprite::Create();
  ASSERT_TRUE(a->AddChild(b));
  ASSERT_TRUE(b->AddChild(c));
  // A sprite cannot hang under itself or its own child.
  EXPECT_FALSE(c->AddChild(a));
  EXPECT_FALSE(b->AddChild(b));
  // Moving a child takes it from its old parent.
  ASSERT_TRUE(a->AddChild(c));
  EXPECT_EQ(c->GetParent(), a.get());
  EXPECT_TRUE(b->GetChildren().empty());
  EXPECT_EQ(a->GetChildren().size(), 2u);

  TDrawSpec moved(TVec2(5, 6));
  a->GetSpec() = moved;
  b->SetPosition(1, 1);
  EXPECT_EQ(c->GetParentChainSpec().m_Matrix.GetTranslation(), TVec2(5, 6));
  EXPECT_EQ(TSprite::Create()->GetParentChainSpec().m_Matrix, TMat3::Identity());
  // What the identity combined with the parents gives: their flips and layer, not their reference point.
  a->GetSpec().SetRefPoint(TVec2(3, 4));
  a->GetSpec().m_uFlags |= TDrawSpec::kFlipH;
  a->GetSpec().m_iLayer = 7;
  a->GetSpec().m_fAlpha = 0.5f;
  ASSERT_TRUE(b->AddChild(c));
  const TDrawSpec expected = TDrawSpec::Combine(TDrawSpec::Combine(TDrawSpec(), b->GetSpec()), a->GetSpec());
  const TDrawSpec chain = c->GetParentChainSpec();
  EXPECT_EQ(chain.m_Matrix, expected.m_Matrix);
  EXPECT_EQ(chain.m_uFlags, expected.m_uFlags);
  EXPECT_EQ(chain.m_iLayer, expected.m_iLayer);
  EXPECT_EQ(chain.m_fAlpha, expected.m_fAlpha);
  EXPECT_EQ(chain.m_vRefPoint, expected.m_vRefPoint);
  ASSERT_TRUE(a->AddChild(c));

  // A parent that goes first leaves its children without a dangling link.
  TSprite* pC = c.get();
  a.reset();
  EXPECT_EQ(pC->GetParent(), nullptr);
  EXPECT_EQ(b->GetParent(), nullptr);
}

// A sprite keeps the rectangle it gave last: asked again after any change of what the rectangle is made of, it
// gives what a sprite never asked before gives. Each step changes one thing on a tree (a parent without a picture,
// the sprite, the sprite's child) asked between the steps at every level and under two specs; the twin is built
// again from nothing with the steps so far.
TEST_F(SpriteTest, RectFollowsEveryChangeOfWhatItIsMadeOf) {
  struct Scene {
    std::shared_ptr<TTexture> pSmall = Picture("small", 20, 10), pBig = Picture("big", 30, 50);
    std::shared_ptr<TSprite> pParent = TSprite::Create(0), pSprite = TSprite::Create(0, pSmall);
    std::shared_ptr<TSprite> pChild = TSprite::Create(1, Picture("child", 4, 6));
    std::shared_ptr<TSprite> pSecond = TSprite::Create(2, Picture("second", 8, 8));
    TDrawSpec input;
    Scene() {
      pParent->AddChild(pSprite);
      pSprite->AddChild(pChild);
      pChild->SetPosition(12.f, 3.f);
    }
    std::vector<TRect> Rects() const {
      // The kept rectangles (GetRect()) beside the ones made under a spec.
      return {pParent->GetRect(input, -1), pParent->GetRect(TDrawSpec(), -1), pSprite->GetRect(TDrawSpec(), 0),
              pSprite->GetRect(input, -1), pChild->GetRect(TDrawSpec(), 0),   pParent->GetRect(),
              pSprite->GetRect(),          pChild->GetRect(),                  pSecond->GetRect()};
    }
  };
  struct Step {
    const char* sWhat;
    std::function<void(Scene&)> fnChange;
    bool bMoves;  // whether some rectangle is expected to change
  };
  const Step steps[] = {
      {"moved", [](Scene& s) { s.pSprite->SetPosition(40.f, 25.f); }, true},
      {"moved by its matrix", [](Scene& s) { s.pSprite->GetMatrix().SetTranslation(41.5f, 25.f); }, true},
      {"scaled", [](Scene& s) { s.pSprite->GetMatrix().Scale(2.f, 0.5f); }, true},
      {"given a reference point", [](Scene& s) { s.pSprite->GetSpec().SetRefPoint(TVec2(3.f, 2.f)); }, true},
      {"turned a quarter",
       [](Scene& s) {
         TMat3& m = s.pSprite->GetMatrix();
         m.m[0][0] = 0.f, m.m[0][1] = 1.f, m.m[1][0] = -1.f, m.m[1][1] = 0.f;
       },
       true},
      {"mirrored", [](Scene& s) { s.pSprite->GetMatrix().Scale(-1.f, 1.f); }, true},
      {"flipped", [](Scene& s) { s.pSprite->GetSpec().m_uFlags |= TDrawSpec::kFlipH; }, false},
      {"given another texture", [](Scene& s) { s.pSprite->SetTexture(s.pBig); }, true},
      {"its texture's picture resized", [](Scene& s) { s.pBig->SetImage(lw::TImageData(12, 70)); }, true},
      {"the parent moved", [](Scene& s) { s.pParent->SetPosition(-7.f, 9.f); }, true},
      {"the parent scaled", [](Scene& s) { s.pParent->GetMatrix().Scale(1.5f, 1.5f); }, true},
      {"the parent flipped", [](Scene& s) { s.pParent->GetSpec().m_uFlags |= TDrawSpec::kFlipV; }, false},
      {"asked under another spec", [](Scene& s) { s.input = TDrawSpec(TVec2(5.f, -5.f), 1.f, 3.f); }, true},
      {"the child moved", [](Scene& s) { s.pChild->SetPosition(100.f, -30.f); }, true},
      {"the child's picture gone", [](Scene& s) { s.pChild->SetTexture(nullptr); }, true},
      {"a position that is not a number", [](Scene& s) { s.pSprite->SetPosition(std::nanf(""), 4.f); }, true},
      {"back to a number", [](Scene& s) { s.pSprite->SetPosition(8.f, 4.f); }, true},
      {"its picture gone", [](Scene& s) { s.pSprite->SetTexture(nullptr); }, true},
      {"given a second child", [](Scene& s) { s.pSprite->AddChild(s.pSecond); }, true},
      {"the second child moved", [](Scene& s) { s.pSecond->SetPosition(-60.f, 70.f); }, true},
      {"placed again where it stands", [](Scene& s) { s.pSecond->SetPosition(-60.f, 70.f); }, false},
      {"the second child under the picture", [](Scene& s) { s.pSecond->SetLayer(-2); }, false},
      {"hidden, faded and blended", [](Scene& s) {
         s.pSprite->SetVisible(false);
         s.pSecond->SetVisible(false);
         s.pSprite->SetAlpha(0.25f);
         s.pSprite->SetBlend(lw::EBlend::kAdd);
       }, false},
      {"given its picture back", [](Scene& s) { s.pSprite->SetTexture(s.pSmall); }, true},
      {"the second child taken away", [](Scene& s) { s.pSprite->RemoveChild(s.pSecond); }, true},
      {"the child taken away moved", [](Scene& s) { s.pSecond->SetPosition(300.f, 300.f); }, true},
      {"the child taken to the parent", [](Scene& s) { s.pParent->AddChild(s.pSecond); }, true},
      {"every child of the parent taken away", [](Scene& s) { s.pParent->RemoveChildren(); }, true},
  };
  Scene live;
  std::vector<TRect> vBefore = live.Rects();
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].sWhat);
    steps[i].fnChange(live);
    // Asked twice: the second answer comes from what the first kept.
    const std::vector<TRect> vFirst = live.Rects(), vAgain = live.Rects();
    Scene twin;
    for (size_t j = 0; j <= i; ++j) steps[j].fnChange(twin);
    EXPECT_EQ(vFirst, twin.Rects());
    EXPECT_EQ(vAgain, vFirst);
    EXPECT_EQ(vFirst != vBefore, steps[i].bMoves);
    vBefore = vFirst;
  }
}

// The chain above a sprite, asked again after any change above it, is the very chain a tree built with that change
// from the start gives, to the bit.
TEST_F(SpriteTest, AParentChainAskedAgainFollowsEveryChangeAboveTheSprite) {
  struct Tree {
    std::shared_ptr<TSprite> pRoot = TSprite::Create(0), pMid = TSprite::Create(0), pParent = TSprite::Create(0);
    std::shared_ptr<TSprite> pOther = TSprite::Create(0), pChild = TSprite::Create(0, Picture("child", 4, 4));
    Tree() {
      pRoot->SetPosition(-40.f, 12.5f);
      pMid->GetMatrix().Scale(1.25f, 0.75f);
      pMid->SetPosition(0.1f, 0.2f);
      pParent->SetPosition(7.3f, -2.9f);
      pOther->SetPosition(100.f, 3.f);
      pRoot->AddChild(pMid);
      pMid->AddChild(pParent);
      pMid->AddChild(pOther);
      pParent->AddChild(pChild);
    }
  };
  const struct {
    const char* sWhat;
    std::function<void(Tree&)> fnChange;
  } steps[] = {
      {"the parent moved", [](Tree& t) { t.pParent->SetPosition(3.3f, 4.1f); }},
      {"the grandparent scaled", [](Tree& t) { t.pMid->GetMatrix().Scale(2.f, 0.3f); }},
      {"the root faded", [](Tree& t) { t.pRoot->SetAlpha(0.5f); }},
      {"the grandparent flipped", [](Tree& t) { t.pMid->GetSpec().m_uFlags |= TDrawSpec::kFlipV; }},
      {"the root given a layer", [](Tree& t) { t.pRoot->GetSpec().m_iLayer = 3; }},
      {"the parent faded", [](Tree& t) { t.pParent->SetAlpha(0.25f); }},
      {"the parent hung under another sprite", [](Tree& t) { t.pOther->AddChild(t.pParent); }},
      {"the parent back under the grandparent", [](Tree& t) { t.pMid->AddChild(t.pParent); }},
      {"the grandparent taken out of the tree", [](Tree& t) { t.pRoot->RemoveChild(t.pMid); }},
      {"the grandparent under the root again", [](Tree& t) { t.pRoot->AddChild(t.pMid); }},
      {"every child of the root taken away", [](Tree& t) { t.pRoot->RemoveChildren(); }},
      {"the root destroyed", [](Tree& t) {
         t.pRoot->AddChild(t.pMid);
         t.pRoot.reset();
       }},
      {"the child moved under another sprite", [](Tree& t) { t.pOther->AddChild(t.pChild); }},
  };
  Tree live;
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].sWhat);
    // Asked before the change, so that the live tree's chain is the one kept.
    static_cast<void>(live.pChild->GetParentChainSpec());
    steps[i].fnChange(live);
    const TDrawSpec chain = live.pChild->GetParentChainSpec();
    Tree twin;
    for (size_t j = 0; j <= i; ++j) steps[j].fnChange(twin);
    const TDrawSpec expected = twin.pChild->GetParentChainSpec();
    EXPECT_EQ(std::memcmp(&chain, &expected, sizeof(TDrawSpec)), 0);
    EXPECT_EQ(chain.m_Matrix, expected.m_Matrix);
    EXPECT_EQ(chain.m_fAlpha, expected.m_fAlpha);
    EXPECT_EQ(chain.m_uFlags, expected.m_uFlags);
    EXPECT_EQ(chain.m_iLayer, expected.m_iLayer);
  }
}

// A change marks the sprite and every sprite above it changed since the clock showed a stamp, not those below it nor
// beside it; what cannot move a rectangle (visibility, alpha, blending) marks nothing, and a texture's picture taking
// another size counts for every sprite.
TEST_F(SpriteTest, AChangeCountsForTheSpriteAndItsAncestorsOnly) {
  struct Tree {
    std::shared_ptr<TTexture> pPicture = Picture("picture", 10, 10);
    std::shared_ptr<TSprite> pRoot = TSprite::Create(0), pSprite = TSprite::Create(0, pPicture);
    std::shared_ptr<TSprite> pChild = TSprite::Create(1, Picture("child", 4, 4));
    std::shared_ptr<TSprite> pSibling = TSprite::Create(0, Picture("sibling", 4, 4));
    std::shared_ptr<TSprite> pLoose = TSprite::Create(0, Picture("loose", 4, 4));
    Tree() {
      pRoot->AddChild(pSprite);
      pRoot->AddChild(pSibling);
      pSprite->AddChild(pChild);
    }
  };
  enum : unsigned { kRoot = 1, kSprite = 2, kChild = 4, kSibling = 8, kAll = 15 };
  const struct {
    const char* sWhat;
    std::function<void(Tree&)> fnChange;
    unsigned uChanged;
  } cases[] = {
      {"moved", [](Tree& t) { t.pSprite->SetPosition(3.f, 4.f); }, kRoot | kSprite},
      {"placed where it stands", [](Tree& t) { t.pSprite->SetPosition(0.f, 0.f); }, 0},
      {"placed at a negative zero", [](Tree& t) { t.pSprite->SetPosition(-0.f, 0.f); }, kRoot | kSprite},
      {"its matrix asked for", [](Tree& t) { t.pSprite->GetMatrix().Scale(2.f, 2.f); }, kRoot | kSprite},
      {"its spec asked for", [](Tree& t) { t.pSprite->GetSpec().m_uFlags |= TDrawSpec::kFlipH; }, kRoot | kSprite},
      {"another texture", [](Tree& t) { t.pSprite->SetTexture(Picture("other", 3, 3)); }, kRoot | kSprite},
      {"the child moved", [](Tree& t) { t.pChild->SetPosition(1.f, 1.f); }, kRoot | kSprite | kChild},
      {"a child added", [](Tree& t) { t.pSprite->AddChild(t.pLoose); }, kRoot | kSprite},
      {"the child taken away", [](Tree& t) { t.pSprite->RemoveChild(t.pChild); }, kRoot | kSprite},
      {"every child taken away", [](Tree& t) { t.pSprite->RemoveChildren(); }, kRoot | kSprite},
      {"the child moved to the sibling", [](Tree& t) { t.pSibling->AddChild(t.pChild); }, kRoot | kSprite | kSibling},
      {"the child under the picture", [](Tree& t) { t.pChild->SetLayer(-1); }, kRoot | kSprite},
      {"marked by its owner", [](Tree& t) { t.pSprite->MarkChanged(); }, kRoot | kSprite},
      {"hidden", [](Tree& t) { t.pSprite->SetVisible(false); }, 0},
      {"faded", [](Tree& t) { t.pSprite->SetAlpha(0.5f); }, 0},
      {"blended", [](Tree& t) { t.pSprite->SetBlend(lw::EBlend::kAdd); }, 0},
      {"its picture the same size again", [](Tree& t) { t.pPicture->SetImage(lw::TImageData(10, 10)); }, 0},
      {"its picture resized", [](Tree& t) { t.pPicture->SetImage(lw::TImageData(10, 12)); }, kAll},
      {"a loose sprite moved", [](Tree& t) { t.pLoose->SetPosition(9.f, 9.f); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sWhat);
    Tree tree;
    const uint64_t uStamp = TSprite::GetClock();
    c.fnChange(tree);
    const std::pair<unsigned, const TSprite*> sprites[] = {
        {kRoot, tree.pRoot.get()}, {kSprite, tree.pSprite.get()}, {kChild, tree.pChild.get()},
        {kSibling, tree.pSibling.get()}};
    for (const auto& sprite : sprites)
      EXPECT_EQ(!sprite.second->IsUnchangedSince(uStamp), (c.uChanged & sprite.first) != 0) << sprite.first;
  }
  // A sprite made after the stamp is not unchanged since.
  const uint64_t uStamp = TSprite::GetClock();
  EXPECT_FALSE(TSprite::Create(0)->IsUnchangedSince(uStamp));
}

// A text's picture changes through its graphic, which no sprite watches: a rectangle over a text is made again at
// every asking, and follows the text.
TEST_F(SpriteTest, ARectangleOverATextFollowsTheText) {
  auto pParent = TSprite::Create(0, Picture("plate", 20, 20));
  auto pText = TTextSprite::Create(400, 40, TTextGraphic::kLeft | TTextGraphic::kMiddle, "fonts/DejaVuSans.ttf", 14,
                                   TColor(1, 1, 1, 1), 1);
  pText->SetPosition(30.f, 0.f);
  ASSERT_TRUE(pParent->AddChild(pText));
  std::vector<TRect> vSeen;
  for (const char* sText : {"Hi", "Hello, Mossglen and all the valley", "", "Hi"}) {
    SCOPED_TRACE(sText);
    pText->SetText(sText);
    const TRect rect = pParent->GetRect();
    EXPECT_EQ(rect, pParent->GetRect(TDrawSpec(), -1));
    EXPECT_EQ(pText->GetRect(), pText->GetRect(TDrawSpec(), -1));
    vSeen.push_back(rect);
  }
  // A text shows its box; no text, nothing.
  EXPECT_FALSE(vSeen[1] == vSeen[2]);
  EXPECT_EQ(vSeen[0], vSeen[3]);
}

