/*
 * Pins down how a child's draw spec combines with its parent's, and how the matrices beneath it
 * scale and invert. A table runs pairs through Combine and compares translation, alpha, flags and
 * layer; the later tests cover the reference point, the neutral default spec and the matrix order.
 * Combine takes the child first, and swapping the two can change the outcome.
 */
#include <gtest/gtest.h>

#include "sdk/gfx/DrawMath.h"

namespace {

// A layer of -1 means the spec has none of its own, so Combine may take the parent's.
TDrawSpec Spec(float tx, float ty, float alpha, uint32_t flags, int layer, float scale = 1.f) {
  TDrawSpec s(TVec2(tx, ty), alpha, scale);
  s.m_uFlags = flags;
  s.m_iLayer = layer;
  return s;
}

} // namespace

TEST(DrawSpecTest, CombiningChildUnderParentFollowsTheCompositionRule) {
  struct Case {
    const char* name;
    TDrawSpec child, parent;
    TVec2 translation;
    float alpha;
    uint32_t flags;
    int layer;
  };
  // In the first case x is 10 * 2 + 100 = 120 and y is 5 * 2 + 200 = 210. In the flip case both
  // sides have kFlipH, which cancels, so kFlipV alone is left.
  const Case cases[] = {
      // The child's translation is scaled by the parent, then the parent's added.
      {"scaled parent", Spec(10, 5, 1, 0, -1), Spec(100, 200, 1, 0, -1, 2.f), TVec2(120, 210), 1.f, 0, -1},
      {"alphas multiply", Spec(0, 0, 0.5f, 0, -1), Spec(0, 0, 0.5f, 0, -1), TVec2(), 0.25f, 0, -1},
      // The parent's flips toggle the child's; its other bits do not pass down.
      {"flip toggles", Spec(0, 0, 1, TDrawSpec::kFlipH, -1), Spec(0, 0, 1, TDrawSpec::kFlipH | TDrawSpec::kFlipV, -1),
       TVec2(), 1.f, TDrawSpec::kFlipV, -1},
      {"parent ref bit ignored", Spec(0, 0, 1, 0, -1), Spec(0, 0, 1, TDrawSpec::kRefPointSet, -1), TVec2(), 1.f, 0, -1},
      {"child keeps its own bits", Spec(0, 0, 1, TDrawSpec::kRefPointSet, -1), Spec(0, 0, 1, 0, -1), TVec2(), 1.f,
       TDrawSpec::kRefPointSet, -1},
      {"layer from parent when child has none", Spec(0, 0, 1, 0, -1), Spec(0, 0, 1, 0, 3), TVec2(), 1.f, 0, 3},
      {"child layer wins", Spec(0, 0, 1, 0, 2), Spec(0, 0, 1, 0, 3), TVec2(), 1.f, 0, 2},
  };
  for (const Case& c : cases) {
    TDrawSpec r = TDrawSpec::Combine(c.child, c.parent);
    EXPECT_EQ(r.m_Matrix.GetTranslation(), c.translation) << c.name;
    EXPECT_FLOAT_EQ(r.m_fAlpha, c.alpha) << c.name;
    EXPECT_EQ(r.m_uFlags, c.flags) << c.name;
    EXPECT_EQ(r.m_iLayer, c.layer) << c.name;
  }
}

TEST(DrawSpecTest, ReferencePointIsTheChildsAndIdentityIsNeutral) {
  TDrawSpec child;
  child.SetRefPoint(TVec2(3, 4));
  TDrawSpec parent;
  parent.SetRefPoint(TVec2(9, 9));
  parent.m_Matrix.m[1][0] = 0.5f;  // a shear, so order matters below
  EXPECT_EQ(TDrawSpec::Combine(child, parent).m_vRefPoint, TVec2(3, 4));

  TDrawSpec identity;
  TDrawSpec r = TDrawSpec::Combine(identity, parent);
  EXPECT_TRUE(r.m_Matrix == parent.m_Matrix);
  EXPECT_TRUE(TDrawSpec::Combine(parent, identity).m_Matrix == parent.m_Matrix);
  EXPECT_TRUE(identity.m_Matrix == TMat3::Identity());
  EXPECT_EQ(identity.m_fAlpha, 1.f);
  EXPECT_EQ(identity.m_uFlags, 0u);
  EXPECT_EQ(identity.m_iLayer, -1);
}

TEST(DrawSpecTest, MatrixOrderIsChildThenParent) {
  // Child: mirror. Parent: move right by 50. The child's point (10, 0) must end at 40, not at -60.
  TDrawSpec child;
  child.m_Matrix.Scale(-1.f, 1.f);
  TDrawSpec parent(TVec2(50, 0));
  // The mirror takes 10 to -10 and the move then gives 40; moving first would give 60, mirrored to
  // -60.
  TVec2 p = TDrawSpec::Combine(child, parent).m_Matrix.Transform(TVec2(10, 0));
  EXPECT_EQ(p, TVec2(40, 0));
}

TEST(DrawSpecTest, ScaleKeepsTheTranslationAndInvertUndoes) {
  TMat3 m = TMat3::Translation(30, -7);
  m.Scale(-1.f, 2.f);
  EXPECT_EQ(m.GetTranslation(), TVec2(30, -7));
  // The point is scaled before it is moved: 1 * -1 + 30 = 29 and 1 * 2 - 7 = -5.
  EXPECT_EQ(m.Transform(TVec2(1, 1)), TVec2(29, -5));
  TMat3 inverse;
  ASSERT_TRUE(m.Invert(inverse));
  EXPECT_EQ(inverse.Transform(TVec2(29, -5)), TVec2(1, 1));

  TMat3 flat;
  // A zero scale puts every x on the same value, so no inverse exists and Invert must answer
  // false.
  flat.Scale(0.f, 1.f);
  EXPECT_FALSE(flat.Invert(inverse));
}
