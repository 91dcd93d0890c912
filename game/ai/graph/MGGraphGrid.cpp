#include "game/ai/graph/MGGraph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const TVec2 kGridOrigin = MGGraph::GetGridOrigin();
// Beyond this a coordinate cannot be truncated to an int, and is far off the grid anyway.
const float kCoordinateLimit = 1.0e9f;

// One axis of a walk across the cells: the step, the segment parameter at which the walk crosses
// the first cell line, and the parameter span of one cell. A still axis never steps.
void SetUpCellWalkAxis(float fFromGridOrigin, float fDelta, int& iStep, float& tMax, float& tDelta) {
  const float fCell = static_cast<float>(MGGraph::CELL_SIZE);
  if (fDelta > 0.f) {
    iStep = 1;
    tMax = (fCell - std::fmod(fFromGridOrigin, fCell)) / fDelta;
    tDelta = fCell / fDelta;
  } else if (fDelta < 0.f) {
    iStep = -1;
    tMax = -std::fmod(fFromGridOrigin, fCell) / fDelta;
    tDelta = -fCell / fDelta;
  }
}

void AddZonesOf(const std::vector<HX2DZone*>& cell, MGGraph::ZoneSet& zones) {
  zones.insert(zones.end(), cell.begin(), cell.end());
}

void SortZoneSet(MGGraph::ZoneSet& zones) {
  std::sort(zones.begin(), zones.end(), ZoneOrderLess);
  zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
}

} // namespace

bool MGGraph::GetCell(const TVec2& vGraph, int& iColumn, int& iRow) {
  if (!IsFinite(vGraph)) return false;
  const float fX = vGraph.x - kGridOrigin.x;
  const float fY = vGraph.y - kGridOrigin.y;
  if (std::fabs(fX) >= kCoordinateLimit || std::fabs(fY) >= kCoordinateLimit) return false;
  iColumn = static_cast<int>(fX) / CELL_SIZE;
  iRow = static_cast<int>(fY) / CELL_SIZE;
  return iColumn >= 0 && iColumn < GRID_COLUMNS && iRow >= 0 && iRow < GRID_ROWS;
}

void MGGraph::BeginVisit() const {
  if (m_vVisitMark.size() != m_vZones.size()) m_vVisitMark.assign(m_vZones.size(), 0);
  if (++m_uVisitGeneration == 0) {
    std::fill(m_vVisitMark.begin(), m_vVisitMark.end(), 0);
    m_uVisitGeneration = 1;
  }
}

bool MGGraph::MarkVisited(const HX2DZone* pZone) const {
  uint32_t& mark = m_vVisitMark[static_cast<size_t>(pZone->m_iOrder)];
  if (mark == m_uVisitGeneration) return false;
  mark = m_uVisitGeneration;
  return true;
}

template <class Visit>
bool MGGraph::WalkSegmentCells(const TVec2& p0, const TVec2& p1, Visit visit) const {
  int iColumn = 0, iRow = 0;
  if (!IsFinite(p1) || !GetCell(p0, iColumn, iRow)) return false;
  const std::vector<HX2DZone*>* pCell = &m_vGrid[static_cast<size_t>(iRow * GRID_COLUMNS + iColumn)];
  if (pCell->empty() || !visit(*pCell)) return false;

  TVec2 d = p1 - p0;
  if (std::fabs(d.x) < 0.001f) d.x = 0.f;
  if (std::fabs(d.y) < 0.001f) d.y = 0.f;
  int iStepX = 0, iStepY = 0;
  float tMaxX = FLT_MAX, tMaxY = FLT_MAX, tDeltaX = 0.f, tDeltaY = 0.f;
  SetUpCellWalkAxis(p0.x - kGridOrigin.x, d.x, iStepX, tMaxX, tDeltaX);
  SetUpCellWalkAxis(p0.y - kGridOrigin.y, d.y, iStepY, tMaxY, tDeltaY);
  // Each turn moves one cell, so leaving the grid ends even the longest walk.
  while (tMaxX < 1.f || tMaxY < 1.f) {
    if (tMaxY > tMaxX) {
      iColumn += iStepX;
      tMaxX += tDeltaX;
    } else {
      iRow += iStepY;
      tMaxY += tDeltaY;
    }
    if (iColumn < 0 || iColumn >= GRID_COLUMNS || iRow < 0 || iRow >= GRID_ROWS) return false;
    pCell = &m_vGrid[static_cast<size_t>(iRow * GRID_COLUMNS + iColumn)];
    if (pCell->empty() || !visit(*pCell)) return false;
  }
  return true;
}

// ------------------------------------------------------------------------------------------------
// Point and segment lookups

bool MGGraph::GetZoneFromGraphPosition(const TVec2& vGraph, HX2DZone** ppZone) const {
  int iColumn = 0, iRow = 0;
  if (!GetCell(vGraph, iColumn, iRow)) return false;
  for (HX2DZone* pZone : m_vGrid[static_cast<size_t>(iRow * GRID_COLUMNS + iColumn)]) {
    if (pZone->IsInside(vGraph)) {
      if (ppZone) *ppZone = pZone;
      return true;
    }
  }
  return false;
}

bool MGGraph::IsPositionInThePath(const TVec2& vMap, HX2DZone** ppZone) const {
  return GetZoneFromGraphPosition(ConvertToGraphPosition(vMap), ppZone);
}

bool MGGraph::GetZonesAlongSegment(const TVec2& vGraph0, const TVec2& vGraph1, ZoneSet& zones) const {
  zones.clear();
  const bool bResult = WalkSegmentCells(vGraph0, vGraph1, [&zones](const std::vector<HX2DZone*>& cell) {
    AddZonesOf(cell, zones);
    return true;
  });
  SortZoneSet(zones);
  return bResult;
}

void MGGraph::GetZonesAround(const TVec2& vGraph, ZoneSet& zones) const {
  zones.clear();
  if (!IsFinite(vGraph)) return;
  int iColumn = 0, iRow = 0;
  if (GetCell(vGraph, iColumn, iRow)) {
    AddZonesOf(m_vGrid[static_cast<size_t>(iRow * GRID_COLUMNS + iColumn)], zones);
    if (!zones.empty()) {
      SortZoneSet(zones);
      return;
    }
  } else {
    // Off the grid: grow the squares from the nearest cell of the grid.
    const float fX = std::max(-kCoordinateLimit, std::min(kCoordinateLimit, vGraph.x - kGridOrigin.x));
    const float fY = std::max(-kCoordinateLimit, std::min(kCoordinateLimit, vGraph.y - kGridOrigin.y));
    iColumn = std::max(0, std::min(GRID_COLUMNS - 1, static_cast<int>(fX) / CELL_SIZE));
    iRow = std::max(0, std::min(GRID_ROWS - 1, static_cast<int>(fY) / CELL_SIZE));
  }
  for (int k = 1;; ++k) {
    const int r0 = std::max(iRow - k, 0), r1 = std::min(iRow + k + 1, GRID_ROWS) - 1;
    const int c0 = std::max(iColumn - k, 0), c1 = std::min(iColumn + k + 1, GRID_COLUMNS) - 1;
    for (int r = r0; r <= r1; ++r) {
      const bool bEdgeRow = r == iRow - k || r == iRow + k;
      for (int c = c0; c <= c1; ++c) {
        // The inner square was empty at the previous size: only the ring can add zones.
        if (!bEdgeRow && c != iColumn - k && c != iColumn + k) continue;
        AddZonesOf(m_vGrid[static_cast<size_t>(r * GRID_COLUMNS + c)], zones);
      }
    }
    if (!zones.empty()) break;
    if (r0 == 0 && c0 == 0 && r1 == GRID_ROWS - 1 && c1 == GRID_COLUMNS - 1) break;
  }
  SortZoneSet(zones);
}

bool MGGraph::IsSegmentFree(const TVec2& vGraph0, const TVec2& vGraph1) const {
  HX2DLine segment(vGraph0, vGraph1);
  segment.ComputeNormal();
  BeginVisit();
  // Any wall crossing or empty cell answers false, so the walls are tested cell by cell while the
  // segment is walked, and the walk stops at the first one.
  return WalkSegmentCells(vGraph0, vGraph1, [this, &segment](const std::vector<HX2DZone*>& cell) {
    for (const HX2DZone* pZone : cell) {
      if (MarkVisited(pZone) && pZone->HasWallCrossing(segment)) return false;
    }
    return true;
  });
}

bool MGGraph::IsDirectPath(const TVec2& vFrom, const TVec2& vTo) const {
  const TVec2 vGraphFrom = ConvertToGraphPosition(vFrom);
  const TVec2 vGraphTo = ConvertToGraphPosition(vTo);
  HX2DZone* pFrom = nullptr;
  HX2DZone* pTo = nullptr;
  if (!GetZoneFromGraphPosition(vGraphFrom, &pFrom) || !GetZoneFromGraphPosition(vGraphTo, &pTo)) return false;
  if (pFrom == pTo) return true;
  return IsSegmentFree(vGraphFrom, vGraphTo);
}
