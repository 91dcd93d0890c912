#ifndef ENGINE_PATH_HX2DLINE_H
#define ENGINE_PATH_HX2DLINE_H

#include "sdk/core/Types.h"

// One edge of a walkable zone, or a segment tested against those edges. Coordinates are graph
// pixels; y grows downwards.
class HX2DLine {
public:
  HX2DLine() = default;
  HX2DLine(const TVec2& vStart, const TVec2& vEnd) : m_vStart(vStart), m_vEnd(vEnd) {}
  virtual ~HX2DLine() = default;
  HX2DLine(const HX2DLine&) = default;
  HX2DLine& operator=(const HX2DLine&) = default;

  // Direction, unit normal and distance from the end points. Without m_bReversed the normal is
  // (dy, -dx) / length; with it, (-dy, dx) / length. A zero-length line gets a zero normal.
  void ComputeNormal();

  // Integer bounding rectangle of the end points, each value truncated toward zero.
  TRect GetRect() const;

  // True when this edge and the segment other cross or touch (end points count); pOut receives
  // the crossing point, taken along this edge. Parallel, collinear or degenerate pairs have no
  // single crossing point and give false.
  bool Intersect(const HX2DLine& other, TVec2* pOut) const;

  // Same end points, in the same or the opposite order (exact comparison).
  bool HasSameEnds(const HX2DLine& other) const {
    return (m_vStart == other.m_vStart && m_vEnd == other.m_vEnd) ||
           (m_vStart == other.m_vEnd && m_vEnd == other.m_vStart);
  }

  TVec2 m_vStart{-1.f, -1.f};
  TVec2 m_vEnd{-1.f, -1.f};
  TVec2 m_vDirection{0.f, 0.f};
  TVec2 m_vNormal{0.f, 0.f};
  float m_fDistance = 0.f;
  bool m_bReversed = false;
  // Shared with a linked zone: a passage, not a wall.
  bool m_bLinked = false;
};

// z component of the cross product of a and b.
inline float Cross(const TVec2& a, const TVec2& b) { return a.x * b.y - a.y * b.x; }
inline float Dot(const TVec2& a, const TVec2& b) { return a.x * b.x + a.y * b.y; }

// Parameters t of the points vFirst + t * (vSecond - vFirst) on the circle of radius fRadius
// around vCentre. fDiscriminant is always written. Two crossings: true with t1 <= t2. A tangent:
// true with t1 only. A miss, or a line given by two equal points: false, t1 and t2 untouched.
bool LineCircleIntersection(float fRadius, TVec2 vFirst, TVec2 vSecond, TVec2 vCentre,
                            float& fDiscriminant, float& t1, float& t2);

#endif // ENGINE_PATH_HX2DLINE_H
