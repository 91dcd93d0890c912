/*
 * Inverts affine matrices, and builds and combines the specs that place a sprite under its parent.
 */
#include "sdk/gfx/DrawMath.h"

bool TMat3::Invert(TMat3& out) const {
  // Affine only: the third column is (0, 0, 1) for every matrix we build.
  float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  if (det == 0.f || !std::isfinite(det)) return false;
  float inv = 1.f / det;
  // Resets out before m is read again, so out must not be this matrix.
  out = TMat3();
  out.m[0][0] = m[1][1] * inv;
  out.m[0][1] = -m[0][1] * inv;
  out.m[1][0] = -m[1][0] * inv;
  out.m[1][1] = m[0][0] * inv;
  // The old translation taken through the inverse's upper part, negated; those four entries must
  // be set first.
  out.m[2][0] = -(m[2][0] * out.m[0][0] + m[2][1] * out.m[1][0]);
  out.m[2][1] = -(m[2][0] * out.m[0][1] + m[2][1] * out.m[1][1]);
  return true;
}

TDrawSpec::TDrawSpec(const TVec2& position, float fAlpha, float fScale) : m_fAlpha(fAlpha) {
  m_Matrix.m[0][0] = fScale;
  m_Matrix.m[1][1] = fScale;
  m_Matrix.SetTranslation(position.x, position.y);
}

TDrawSpec TDrawSpec::Combine(const TDrawSpec& child, const TDrawSpec& parent) {
  TDrawSpec r;
  r.m_Matrix = child.m_Matrix * parent.m_Matrix;
  r.m_fAlpha = child.m_fAlpha * parent.m_fAlpha;
  // Two flips cancel out; the parent's kRefPointSet is masked off.
  r.m_uFlags = child.m_uFlags ^ (parent.m_uFlags & (kFlipH | kFlipV));
  r.m_iLayer = child.m_iLayer == -1 ? parent.m_iLayer : child.m_iLayer;
  r.m_vRefPoint = child.m_vRefPoint;
  return r;
}
