#include "engine/path/HX2DZone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/HX2DError.h"

namespace {

const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;
const float kOnLineTolerance = 0.001f;

} // namespace

void HX2DZone::AddLine(const HX2DLine& line) {
  m_lLines.push_back(line);
  const TRect rc = line.GetRect();
  if (m_BoundingRect == TRect()) {
    m_BoundingRect = rc;
  } else {
    m_BoundingRect.left = std::min(m_BoundingRect.left, rc.left);
    m_BoundingRect.top = std::min(m_BoundingRect.top, rc.top);
    m_BoundingRect.right = std::max(m_BoundingRect.right, rc.right);
    m_BoundingRect.bottom = std::max(m_BoundingRect.bottom, rc.bottom);
  }
}

bool HX2DZone::IsValid() const {
  const size_t n = m_lLines.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const HX2DLine& line = m_lLines[i];
    const HX2DLine& next = m_lLines[(i + 1) % n];
    if (line.m_vEnd != next.m_vStart || line.m_vStart == line.m_vEnd) return false;
  }
  return true;
}

float HX2DZone::GetArea() const {
  if (m_lLines.empty()) return 0.f;
  // Relative to one corner and in double precision: graph coordinates run to thousands, and float
  // products of that size would give a flat zone an area of a fraction of a pixel.
  const TVec2& o = m_lLines.front().m_vStart;
  double fTwiceArea = 0.0;
  for (const HX2DLine& line : m_lLines) {
    const double ax = static_cast<double>(line.m_vStart.x) - o.x, ay = static_cast<double>(line.m_vStart.y) - o.y;
    const double bx = static_cast<double>(line.m_vEnd.x) - o.x, by = static_cast<double>(line.m_vEnd.y) - o.y;
    fTwiceArea += ax * by - ay * bx;
  }
  return static_cast<float>(std::fabs(fTwiceArea) * 0.5);
}

void HX2DZone::ComputeOrientation() {
  if (m_lLines.empty()) return;
  const TVec2& vLast = m_lLines.back().m_vDirection;
  float fPrevious = std::atan2(vLast.y, vLast.x);
  float fSum = 0.f;
  for (const HX2DLine& line : m_lLines) {
    const float fAngle = std::atan2(line.m_vDirection.y, line.m_vDirection.x);
    float fDelta = fAngle - fPrevious;
    if (fDelta > kPi) fDelta -= kTwoPi;
    if (fDelta <= -kPi) fDelta += kTwoPi;
    fSum += fDelta;
    fPrevious = fAngle;
  }
  m_bReversed = fSum < 0.f;
  for (HX2DLine& line : m_lLines) {
    if (line.m_bReversed != m_bReversed) {
      line.m_bReversed = m_bReversed;
      line.m_vNormal = line.m_vNormal * -1.f;
      line.m_fDistance = Dot(line.m_vStart, line.m_vNormal);
    }
  }
}

ErrorCodeID HX2DZone::BuildWaypoint() {
  HX2D_CHECK(!m_lLines.empty(), ERROR_INIT_FAILED);
  m_Waypoint = TVec2(0.f, 0.f);
  for (const HX2DLine& line : m_lLines) m_Waypoint += line.m_vStart;
  const float fCount = static_cast<float>(m_lLines.size());
  m_Waypoint = TVec2(m_Waypoint.x / fCount, m_Waypoint.y / fCount);
  HX2D_CHECK(IsInside( m_Waypoint ), ERROR_INIT_FAILED);
  return ERROR_NONE;
}

bool HX2DZone::IsInside(const TVec2& point) const {
  if (m_lLines.empty() || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  // The reference side is the first one that is not "on the line": taking the first edge's value
  // even when it is zero would accept every point of that edge's infinite line.
  float fReference = 0.f;
  for (const HX2DLine& line : m_lLines) {
    const TVec2 vToPoint = point - line.m_vStart;
    const TVec2 vEdge = line.m_vEnd - line.m_vStart;
    float z = vToPoint.x * vEdge.y - vToPoint.y * vEdge.x;
    if (-kOnLineTolerance < z && z < kOnLineTolerance) z = 0.f;
    if (fReference == 0.f) {
      fReference = z;
    } else if (z * fReference < 0.f) {
      return false;
    }
  }
  return true;
}

bool HX2DZone::FindCommonLine(const HX2DZone& other, HX2DLine& out) const {
  for (const HX2DLine& line : m_lLines) {
    for (const HX2DLine& otherLine : other.m_lLines) {
      if (line.HasSameEnds(otherLine)) {
        out = line;
        return true;
      }
    }
  }
  return false;
}

bool HX2DZone::GetNearestIntersection(const HX2DLine& segment, TVec2& out) const {
  bool bFound = false;
  float fBest = 0.f;
  for (const HX2DLine& line : m_lLines) {
    if (line.m_bLinked) continue;
    TVec2 p;
    if (!line.Intersect(segment, &p)) continue;
    const float fDistance = (p - segment.m_vStart).LengthSquared();
    if (!bFound || fBest > fDistance) {
      out = p;
      fBest = fDistance;
      bFound = true;
    }
  }
  return bFound;
}

bool HX2DZone::HasWallCrossing(const HX2DLine& segment) const {
  for (const HX2DLine& line : m_lLines) {
    if (!line.m_bLinked && line.Intersect(segment, nullptr)) return true;
  }
  return false;
}

void HX2DZone::AddToGrid(HX2DZoneGrid& grid, const TVec2& vOrigin) {
  const int64_t iRows = static_cast<int64_t>(grid.size()) / GRID_COLUMNS;
  if (iRows <= 0 || !std::isfinite(vOrigin.x) || !std::isfinite(vOrigin.y)) return;
  const int64_t ox = lw::ClampToInt(vOrigin.x);
  const int64_t oy = lw::ClampToInt(vOrigin.y);
  // 64-bit arithmetic and division truncating toward zero, then clipped to the grid: a zone
  // reaching past the grid must not write into other rows or past the last cell.
  const int64_t c0 = std::max<int64_t>((m_BoundingRect.left - ox) / GRID_CELL_SIZE, 0);
  const int64_t c1 = std::min<int64_t>((m_BoundingRect.right - ox) / GRID_CELL_SIZE, GRID_COLUMNS - 1);
  const int64_t r0 = std::max<int64_t>((m_BoundingRect.top - oy) / GRID_CELL_SIZE, 0);
  const int64_t r1 = std::min<int64_t>((m_BoundingRect.bottom - oy) / GRID_CELL_SIZE, iRows - 1);
  for (int64_t r = r0; r <= r1; ++r) {
    for (int64_t c = c0; c <= c1; ++c) {
      const float fX0 = static_cast<float>(c * GRID_CELL_SIZE) + vOrigin.x;
      const float fY0 = static_cast<float>(r * GRID_CELL_SIZE) + vOrigin.y;
      const float fX1 = static_cast<float>(c * GRID_CELL_SIZE + GRID_CELL_SIZE) + vOrigin.x;
      const float fY1 = static_cast<float>(r * GRID_CELL_SIZE + GRID_CELL_SIZE) + vOrigin.y;
      const TVec2 corners[4] = {TVec2(fX0, fY0), TVec2(fX1, fY0), TVec2(fX0, fY1), TVec2(fX1, fY1)};
      // A cell is left out only when it lies strictly beyond one edge line. One whose side runs along the edge
      // (an edge on a line of the grid) holds the points of that edge, which are inside the zone: left out, they
      // would be in no zone at all, and a walker stepping along that edge would be pulled off it every frame.
      bool bOutside = false;
      for (const HX2DLine& line : m_lLines) {
        bool bAllBeyond = true;
        for (const TVec2& corner : corners) {
          if (!(Dot(corner, line.m_vNormal) > line.m_fDistance)) {
            bAllBeyond = false;
            break;
          }
        }
        if (bAllBeyond) {
          bOutside = true;
          break;
        }
      }
      if (!bOutside) grid[static_cast<size_t>(r * GRID_COLUMNS + c)].push_back(this);
    }
  }
}
