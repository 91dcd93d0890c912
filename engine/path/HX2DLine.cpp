#include "engine/path/HX2DLine.h"

#include <utility>

void HX2DLine::ComputeNormal() {
  m_vDirection = m_vEnd - m_vStart;
  m_vNormal = TVec2(-m_vDirection.y, m_vDirection.x);
  m_vNormal.Normalize();
  if (!m_bReversed) m_vNormal = m_vNormal * -1.f;
  m_fDistance = Dot(m_vStart, m_vNormal);
}

TRect HX2DLine::GetRect() const {
  // Float to int conversion truncates toward zero, as the grid expects.
  const float fLeft = m_vStart.x < m_vEnd.x ? m_vStart.x : m_vEnd.x;
  const float fRight = m_vStart.x < m_vEnd.x ? m_vEnd.x : m_vStart.x;
  const float fTop = m_vStart.y < m_vEnd.y ? m_vStart.y : m_vEnd.y;
  const float fBottom = m_vStart.y < m_vEnd.y ? m_vEnd.y : m_vStart.y;
  return TRect(lw::ClampToInt(fLeft), lw::ClampToInt(fTop), lw::ClampToInt(fRight), lw::ClampToInt(fBottom));
}

bool HX2DLine::Intersect(const HX2DLine& other, TVec2* pOut) const {
  const TVec2& S = m_vStart;
  const TVec2& T = m_vEnd;
  const TVec2& A = other.m_vStart;
  const TVec2& B = other.m_vEnd;
  const TVec2 D = T - S;
  const TVec2 D2 = B - A;

  // Both ends of the segment strictly on one side of this edge's line, or the reverse.
  if (Cross(A - S, D) * Cross(B - S, D) > 0.f) return false;
  if (Cross(S - A, D2) * Cross(T - A, D2) > 0.f) return false;

  // Parallel or collinear lines, or a line of zero length: no single crossing point. Dividing
  // would give NaN parameters that pass every range test.
  const float fDen = (B.y - A.y) * (T.x - S.x) - (B.x - A.x) * (T.y - S.y);
  if (fDen == 0.f) return false;
  const float u = ((A.x - S.x) * (B.y - A.y) - (A.y - S.y) * (B.x - A.x)) / fDen;
  const float v = ((A.x - S.x) * (T.y - S.y) - (A.y - S.y) * (T.x - S.x)) / fDen;
  // Written so that a NaN parameter fails too.
  if (!(u >= 0.f && u <= 1.f && v >= 0.f && v <= 1.f)) return false;
  if (pOut) *pOut = S + D * u;
  return true;
}

bool LineCircleIntersection(float fRadius, TVec2 vFirst, TVec2 vSecond, TVec2 vCentre,
                            float& fDiscriminant, float& t1, float& t2) {
  const TVec2 d = vSecond - vFirst;
  const float a = d.x * d.x + d.y * d.y;
  const float b = 2.f * (d.x * (vFirst.x - vCentre.x) + d.y * (vFirst.y - vCentre.y));
  const float c = vFirst.x * vFirst.x + vFirst.y * vFirst.y + vCentre.x * vCentre.x + vCentre.y * vCentre.y -
                  2.f * (vFirst.y * vCentre.y + vFirst.x * vCentre.x) - fRadius * fRadius;
  fDiscriminant = b * b - 4.f * a * c;
  // Two equal points make no line: every parameter would be a division by zero.
  if (a == 0.f) return false;
  if (fDiscriminant > 0.f) {
    const float fRoot = std::sqrt(fDiscriminant);
    float q = b > 0.f ? (-b - fRoot) : (fRoot - b);
    q = q * 0.5f;
    t1 = q / a;
    t2 = c / (a * t1);
    if (t1 > t2) std::swap(t1, t2);
    return true;
  }
  if (fDiscriminant == 0.f) {
    t1 = -b * 0.5f / a;
    return true;
  }
  return false;
}
