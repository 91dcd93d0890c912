#ifndef SDK_GFX_DRAWMATH_H
#define SDK_GFX_DRAWMATH_H

#include <cstdint>

#include "sdk/core/Types.h"

// A 2D affine transform as a 3 x 3 matrix of rows. Points are row vectors: p' = [x y 1] x M, so the third row
// is the translation and A x B means "A first, then B" (a child's matrix times its parent's).
struct TMat3 {
  float m[3][3] = {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};

  TMat3() = default;
  static TMat3 Identity() { return TMat3(); }
  static TMat3 Translation(float x, float y) {
    TMat3 t;
    t.m[2][0] = x;
    t.m[2][1] = y;
    return t;
  }

  // Affine, as every matrix we build: the third column stays (0, 0, 1), so its terms are left out (every world
  // object's drawing takes several of these products a frame).
  TMat3 operator*(const TMat3& o) const {
    TMat3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j];
    r.m[2][0] += o.m[2][0];
    r.m[2][1] += o.m[2][1];
    return r;
  }
  bool operator==(const TMat3& o) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (m[i][j] != o.m[i][j]) return false;
    return true;
  }

  // Scales the object's own axes and keeps its place: a mirrored sprite stays where it stood.
  void Scale(float sx, float sy) {
    for (int j = 0; j < 3; ++j) {
      m[0][j] *= sx;
      m[1][j] *= sy;
    }
  }
  void SetTranslation(float x, float y) {
    m[2][0] = x;
    m[2][1] = y;
  }
  TVec2 GetTranslation() const { return TVec2(m[2][0], m[2][1]); }
  TVec2 Transform(const TVec2& p) const {
    return TVec2(p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]);
  }
  // False when the matrix squashes the plane flat (it then has no inverse).
  bool Invert(TMat3& out) const;
};

// How a sprite is drawn relative to its parent: transform, reference point, alpha, flips and layer.
struct TDrawSpec {
  enum EFlags : uint32_t { kFlipH = 1, kFlipV = 2, kRefPointSet = 8 };

  TMat3 m_Matrix;
  TVec2 m_vRefPoint;
  float m_fAlpha = 1.f;
  uint32_t m_uFlags = 0;
  int m_iLayer = -1;  // -1: none, the parent's applies

  // The identity spec.
  TDrawSpec() = default;
  // Placed at a point, with an alpha and a uniform scale.
  explicit TDrawSpec(const TVec2& position, float fAlpha = 1.f, float fScale = 1.f);

  // child under parent: matrix C x P, alpha multiplied, the parent's flips toggling the child's, the child's
  // layer unless it has none, the child's reference point.
  static TDrawSpec Combine(const TDrawSpec& child, const TDrawSpec& parent);

  void SetRefPoint(const TVec2& p) {
    m_vRefPoint = p;
    m_uFlags |= kRefPointSet;
  }
  bool HasRefPoint() const { return (m_uFlags & kRefPointSet) != 0; }
};

#endif // SDK_GFX_DRAWMATH_H
