#include "game/ai/MGGraph.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/HX2DError.h"
#include "sdk/storage/TXmlNode.h"

namespace {

const TVec2 kGridOrigin(-1600.f, 0.f);
// Tile indices whose zone ids still fit in an int.
const int kMaxTileIndex = 999;
// Beyond this a coordinate cannot be truncated to an int, and is far off the grid anyway.
const float kCoordinateLimit = 1.0e9f;

bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A point a walker could be asked to reach: not finite becomes the map origin, and coordinates are
// kept within a million pixels so that squared distances stay finite.
TVec2 BringIntoRange(const TVec2& v) {
  if (!IsFinite(v)) return TVec2(0.f, 0.f);
  const float fLimit = 1.0e6f;
  return TVec2(std::max(-fLimit, std::min(fLimit, v.x)), std::max(-fLimit, std::min(fLimit, v.y)));
}

// Whole-text numbers only: "12abc" or "" are data mistakes, not 12 and 0.
template <class T>
bool ParseWhole(const str& s, T& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
  if (e - b >= 2 && b[0] == '+' && b[1] != '-') ++b;
  if (b == e) return false;
  const std::from_chars_result r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Explains a bad attribute in the error log, so the data author can find it; the failure itself is
// reported by the caller.
void WarnAttribute(const TXmlNode& node, const char* name, TPoint tile, const char* what) {
  const str sText = lw::Format("graph of tile (%d, %d): attribute \"%s\" of <%s> %s%s%s", tile.x, tile.y, name,
                               node.GetName().c_str(), what, node.HasAttribute(name) ? ": " : "",
                               node.HasAttribute(name) ? node.GetAttribute(name).c_str() : "");
  LogWarning(sText.c_str(), __LINE__, __FILE__);
}

bool ReadFloat(const TXmlNode& node, const char* name, TPoint tile, float& out) {
  if (node.HasAttribute(name) && ParseWhole(node.GetAttribute(name), out) && std::isfinite(out)) return true;
  WarnAttribute(node, name, tile, node.HasAttribute(name) ? "is not a finite number" : "is missing");
  return false;
}

// A local zone id of the tile, turned into the zone's graph-wide id.
bool ReadZoneID(const TXmlNode& node, const char* name, TPoint tile, int iBaseID, int& out) {
  int iLocal = 0;
  if (!node.HasAttribute(name) || !ParseWhole(node.GetAttribute(name), iLocal)) {
    WarnAttribute(node, name, tile, node.HasAttribute(name) ? "is not a whole number" : "is missing");
    return false;
  }
  const int64_t iID = static_cast<int64_t>(iBaseID) + iLocal;
  if (iID < INT32_MIN || iID > INT32_MAX) {
    WarnAttribute(node, name, tile, "is out of range");
    return false;
  }
  out = static_cast<int>(iID);
  return true;
}

// The two sides of a seam are written 0 and 799 (or 0 and 599): moving both half a pixel outward
// puts the two tiles' border lines on the same graph line. Only lines lying along a border move.
void ShiftAlongSeam(float& a, float& b, float fLast) {
  if (a == fLast && b == fLast) {
    a += 0.5f;
    b += 0.5f;
  } else if (a == 0.f && b == 0.f) {
    a -= 0.5f;
    b -= 0.5f;
  }
}

// An edge or "outborder" line as written: tile-local end points.
bool ReadLocalLine(const TXmlNode& node, TPoint tile, HX2DLine& line) {
  float x1, y1, x2, y2;
  if (!ReadFloat(node, "firstPointX", tile, x1) || !ReadFloat(node, "firstPointY", tile, y1) ||
      !ReadFloat(node, "secondPointX", tile, x2) || !ReadFloat(node, "secondPointY", tile, y2)) {
    return false;
  }
  line = HX2DLine(TVec2(x1, y1), TVec2(x2, y2));
  line.ComputeNormal();
  return true;
}

// Moves a line read from a tile into graph coordinates: seam shift, then the tile offset.
void PlaceLine(HX2DLine& line, const TVec2& vOffset) {
  ShiftAlongSeam(line.m_vStart.x, line.m_vEnd.x, static_cast<float>(MGGraph::TILE_WIDTH - 1));
  ShiftAlongSeam(line.m_vStart.y, line.m_vEnd.y, static_cast<float>(MGGraph::TILE_HEIGHT - 1));
  line.m_vStart += vOffset;
  line.m_vEnd += vOffset;
  line.ComputeNormal();
}

bool IsTileInRange(TPoint tile) {
  return std::abs(tile.x) <= kMaxTileIndex && std::abs(tile.y) <= kMaxTileIndex;
}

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

MGGraph::MGGraph() : m_vGrid(static_cast<size_t>(GRID_COLUMNS * GRID_ROWS)) {}

MGGraph::~MGGraph() = default;

// ------------------------------------------------------------------------------------------------
// Loading

int MGGraph::GetTileBaseID(TPoint tile) {
  const int X = tile.x >= 0 ? tile.x : 100 - tile.x;
  const int Y = tile.y >= 0 ? tile.y : 100 - tile.y;
  return X * 1000000 + Y * 1000;
}

TVec2 MGGraph::GetTileOffset(TPoint tile) {
  return TVec2(static_cast<float>(tile.x * TILE_WIDTH), static_cast<float>(tile.y * TILE_HEIGHT));
}

ErrorCodeID MGGraph::AddPaths(TXmlNode* pGraph, TPoint tile) {
  // A tile file without a "graph" element: the caller reports it.
  if (!pGraph || !pGraph->IsValid()) return ERROR_INIT_FAILED;
  HX2D_CHECK(IsTileInRange( tile ), ERROR_INIT_FAILED);
  const int iBaseID = GetTileBaseID(tile);
  const TVec2 vOffset = GetTileOffset(tile);

  const std::vector<TXmlNode> children = pGraph->GetChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    const TXmlNode& xChild = children[i];
    const str sName = xChild.GetName();
    ErrorCodeID result = ERROR_NONE;
    if (sName == "sommet") {
      result = LoadZone(xChild, tile, iBaseID, vOffset);
    } else if (sName == "border") {
      result = LoadBorder(xChild, tile, iBaseID);
    } else if (sName == "outborder") {
      result = LoadOutBorder(xChild, tile, iBaseID, vOffset);
    } else {
      result = ERROR_INIT_FAILED;
    }
    if (result != ERROR_NONE) {
      const str sText = lw::Format("graph of tile (%d, %d): element %d <%s> not loaded; the tile's zones stay "
                                   "out of the walkable area",
                                   tile.x, tile.y, static_cast<int>(i) + 1, sName.c_str());
      LogWarning(sText.c_str(), __LINE__, __FILE__);
      return result;
    }
  }
  RegisterZonesInGrid(tile);
  return ERROR_NONE;
}

ErrorCodeID MGGraph::LoadZone(const TXmlNode& xZone, TPoint tile, int iBaseID, const TVec2& vOffset) {
  int iZoneID = 0;
  HX2D_CHECK(ReadZoneID( xZone, "id", tile, iBaseID, iZoneID ), ERROR_INIT_FAILED);
  std::unique_ptr<HX2DZone> pZone(new HX2DZone());
  pZone->m_iAreaID = iZoneID;
  for (const TXmlNode& xEdge : xZone.GetChildren()) {
    HX2DLine line;
    HX2D_CHECK(ReadLocalLine( xEdge, tile, line ), ERROR_INIT_FAILED);
    pZone->AddLine(line);
  }
  // The polygon is judged as written. The seam shift moves only the edges lying along a tile
  // border, so at the ends of such an edge the zone is left with a half-pixel gap: judged after
  // the shift, no zone that reaches a seam could ever be valid. Validity also comes before the
  // waypoint, which would divide by zero for a zone without edges.
  HX2D_CHECK(pZone->IsValid(), ERROR_INIT_FAILED);
  std::vector<HX2DLine> lines;
  lines.swap(pZone->m_lLines);
  pZone->m_BoundingRect = TRect();
  for (HX2DLine& line : lines) {
    PlaceLine(line, vOffset);
    pZone->AddLine(line);
  }
  HX2D_CALL(pZone->BuildWaypoint());
  pZone->ComputeOrientation();

  HX2DZone* p = pZone.get();
  p->m_iOrder = static_cast<int>(m_vZones.size());
  m_vZones.push_back(std::move(pZone));
  m_vInGrid.push_back(false);
  // A repeated id keeps its first zone; the later one is still walkable (it reaches the grid)
  // but no link can name it.
  m_mNodes.emplace(iZoneID, p);
  m_mTileZones[iBaseID].push_back(p);
  return ERROR_NONE;
}

ErrorCodeID MGGraph::LoadBorder(const TXmlNode& xBorder, TPoint tile, int iBaseID) {
  int iFirstID = 0, iSecondID = 0;
  HX2D_CHECK(ReadZoneID( xBorder, "firstArea", tile, iBaseID, iFirstID ), ERROR_INIT_FAILED);
  HX2D_CHECK(ReadZoneID( xBorder, "secondArea", tile, iBaseID, iSecondID ), ERROR_INIT_FAILED);
  HX2D_CALL(CreateLink( iFirstID, iSecondID ));
  return ERROR_NONE;
}

ErrorCodeID MGGraph::LoadOutBorder(const TXmlNode& xBorder, TPoint tile, int iBaseID, const TVec2& vOffset) {
  int iAreaID = 0;
  HX2DLine line;
  HX2D_CHECK(ReadZoneID( xBorder, "linkedArea", tile, iBaseID, iAreaID ), ERROR_INIT_FAILED);
  HX2D_CHECK(ReadLocalLine( xBorder, tile, line ), ERROR_INIT_FAILED);
  PlaceLine(line, vOffset);
  for (PendingLineList::iterator itEachLine = m_lPendingOutBorders.begin(); itEachLine != m_lPendingOutBorders.end();
       ++itEachLine) {
    if (itEachLine->first.HasSameEnds(line)) {
      // On failure the entry stays pending.
      HX2D_CALL(CreateLink( itEachLine->second, iAreaID ));
      m_lPendingOutBorders.erase(itEachLine);
      return ERROR_NONE;
    }
  }
  m_lPendingOutBorders.emplace_back(line, iAreaID);
  return ERROR_NONE;
}

ErrorCodeID MGGraph::CreateLink(int iFirstID, int iSecondID) {
  std::map<int, HX2DZone*>::iterator itFindFirst = m_mNodes.find(iFirstID);
  HX2D_CHECK(itFindFirst != m_mNodes.end(), ERROR_INIT_FAILED);
  std::map<int, HX2DZone*>::iterator itFindSecond = m_mNodes.find(iSecondID);
  HX2D_CHECK(itFindSecond != m_mNodes.end(), ERROR_INIT_FAILED);
  // A zone linked to itself would turn one of its own walls into a passage out of the area.
  HX2D_CHECK(iFirstID != iSecondID, ERROR_INIT_FAILED);
  HX2DZone* pFirst = itFindFirst->second;
  HX2DZone* pSecond = itFindSecond->second;

  bool bOk = false;
  for (HX2DLine& firstLine : pFirst->m_lLines) {
    for (HX2DLine& secondLine : pSecond->m_lLines) {
      if (firstLine.HasSameEnds(secondLine)) {
        firstLine.m_bLinked = true;
        secondLine.m_bLinked = true;
        bOk = true;
        break;
      }
    }
    if (bOk) break;
  }
  // Neighbours only through a shared edge: a path planned between zones that share none would have
  // no passage to walk through.
  HX2D_CHECK(bOk, ERROR_NO_COMMON_LINE);
  pFirst->m_lNeighbours.push_back(pSecond);
  pSecond->m_lNeighbours.push_back(pFirst);
  return ERROR_NONE;
}

void MGGraph::RegisterZonesInGrid(TPoint tile) {
  std::map<int, std::vector<HX2DZone*>>::iterator it = m_mTileZones.find(GetTileBaseID(tile));
  if (it == m_mTileZones.end()) return;
  for (HX2DZone* pZone : it->second) {
    // A tile loaded twice must not list its first zones twice in the cells.
    if (m_vInGrid[static_cast<size_t>(pZone->m_iOrder)]) continue;
    m_vInGrid[static_cast<size_t>(pZone->m_iOrder)] = true;
    pZone->AddToGrid(m_vGrid, kGridOrigin);
  }
}

// ------------------------------------------------------------------------------------------------
// State

void MGGraph::SetSecureDistance(float fDistance) {
  m_fSecureDistance = std::isfinite(fDistance) ? fDistance : 0.f;
}

HX2DZone* MGGraph::GetZone(int iID) const {
  std::map<int, HX2DZone*>::const_iterator it = m_mNodes.find(iID);
  return it == m_mNodes.end() ? nullptr : it->second;
}

const std::vector<HX2DZone*>* MGGraph::GetTileZones(TPoint tile) const {
  std::map<int, std::vector<HX2DZone*>>::const_iterator it = m_mTileZones.find(GetTileBaseID(tile));
  return it == m_mTileZones.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------------------------------------------
// Grid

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
// Queries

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

MGGraph::PlanStart MGGraph::StartPlanning(const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lWaypoints,
                                          HX2DZone*& pStart, HX2DZone*& pGoal) const {
  lWaypoints.clear();
  pStart = pGoal = nullptr;
  if (vFrom == vTo) return PLAN_REACHED;
  const TVec2 vGraphFrom = ConvertToGraphPosition(vFrom);
  const TVec2 vGraphTo = ConvertToGraphPosition(vTo);
  if (!GetZoneFromGraphPosition(vGraphFrom, &pStart) || !GetZoneFromGraphPosition(vGraphTo, &pGoal)) {
    return PLAN_UNREACHABLE;
  }
  if (pStart == pGoal || IsSegmentFree(vGraphFrom, vGraphTo)) {
    lWaypoints.push_back(vTo);
    return PLAN_REACHED;
  }
  return PLAN_SEARCH;
}

bool MGGraph::IsAtteignable(const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lWaypoints) const {
  HX2DZone* pStart = nullptr;
  HX2DZone* pGoal = nullptr;
  switch (StartPlanning(vFrom, vTo, lWaypoints, pStart, pGoal)) {
    case PLAN_REACHED:
      return true;
    case PLAN_UNREACHABLE:
      return false;
    case PLAN_SEARCH:
      break;
  }
  return SearchPath(pStart, pGoal, ConvertToGraphPosition(vFrom), ConvertToGraphPosition(vTo), vTo, lWaypoints);
}

// The search keeps its open entries in the order of an ordered list in which a new entry goes
// before the first entry whose total is not smaller, and an entry whose cost improves (or ties)
// takes the new cost and parent in its place. That order is exactly: total ascending, and among
// equal totals the most recently inserted or updated first. A heap on (total, stamp) with lazy
// deletion gives the same picks without walking the list.
bool MGGraph::HasPriority(int iEntry, int iOther) const {
  const SearchEntry& a = m_vEntries[static_cast<size_t>(iEntry)];
  const SearchEntry& b = m_vEntries[static_cast<size_t>(iOther)];
  return a.f < b.f || (a.f == b.f && a.stamp > b.stamp);
}

void MGGraph::PushEntry(float g, float h, int iZone, int iParent) const {
  const int iEntry = static_cast<int>(m_vEntries.size());
  m_vEntries.push_back(SearchEntry{g, h, g + h, ++m_uStamp, iZone, iParent, true});
  m_vHeap.push_back(iEntry);
  std::push_heap(m_vHeap.begin(), m_vHeap.end(), [this](int a, int b) { return HasPriority(b, a); });
  const size_t z = static_cast<size_t>(iZone);
  if (m_vOpenMark[z] != m_uSearchGeneration) {
    m_vOpenMark[z] = m_uSearchGeneration;
    m_vOpenCount[z] = 0;
  }
  ++m_vOpenCount[z];
  m_vOpenEntry[z] = iEntry;
}

void MGGraph::KillEntry(int iEntry) const {
  SearchEntry& e = m_vEntries[static_cast<size_t>(iEntry)];
  e.bLive = false;
  const size_t z = static_cast<size_t>(e.zone);
  if (--m_vOpenCount[z] == 1) {
    // Only a zone listed twice among the start's neighbours ever has two open entries.
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
      if (m_vEntries[i].bLive && m_vEntries[i].zone == e.zone) m_vOpenEntry[z] = static_cast<int>(i);
    }
  }
}

// A zone with several open entries (linked twice to the start zone). The front-most of them
// decides: a worse total than the new one keeps everything; otherwise, when it is the first entry
// at or above the new total it alone is updated, else the new entry goes in and every entry of the
// zone is dropped.
bool MGGraph::UpdateDuplicatedEntry(int iZone, float g, float h, int iParent) const {
  const float f = g + h;
  int iFront = -1;
  for (size_t i = 0; i < m_vEntries.size(); ++i) {
    const SearchEntry& e = m_vEntries[i];
    if (e.bLive && e.zone == iZone && (iFront < 0 || HasPriority(static_cast<int>(i), iFront))) {
      iFront = static_cast<int>(i);
    }
  }
  if (iFront < 0 || m_vEntries[static_cast<size_t>(iFront)].f < f) return false;
  bool bOtherFirst = false;
  for (size_t i = 0; i < m_vEntries.size() && !bOtherFirst; ++i) {
    const SearchEntry& e = m_vEntries[i];
    bOtherFirst = e.bLive && e.zone != iZone && e.f >= f && HasPriority(static_cast<int>(i), iFront);
  }
  if (bOtherFirst) {
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
      if (m_vEntries[i].bLive && m_vEntries[i].zone == iZone) KillEntry(static_cast<int>(i));
    }
  } else {
    KillEntry(iFront);
  }
  PushEntry(g, h, iZone, iParent);
  return true;
}

bool MGGraph::SearchPath(HX2DZone* pStart, HX2DZone* pGoal, const TVec2& vGraphFrom, const TVec2& vGraphTo,
                         const TVec2& vTo, std::list<TVec2>& lWaypoints) const {
  const size_t uZones = m_vZones.size();
  if (m_vOpenMark.size() != uZones) {
    m_vOpenMark.assign(uZones, 0);
    m_vOpenCount.assign(uZones, 0);
    m_vOpenEntry.assign(uZones, -1);
    m_vClosedMark.assign(uZones, 0);
    m_vClosedParent.assign(uZones, -1);
  }
  if (++m_uSearchGeneration == 0) {
    std::fill(m_vOpenMark.begin(), m_vOpenMark.end(), 0);
    std::fill(m_vClosedMark.begin(), m_vClosedMark.end(), 0);
    m_uSearchGeneration = 1;
  }
  const uint32_t uGeneration = m_uSearchGeneration;
  m_vEntries.clear();
  m_vHeap.clear();
  m_uStamp = 0;
  const auto heapLess = [this](int a, int b) { return HasPriority(b, a); };

  const int iStart = pStart->m_iOrder;
  const int iGoal = pGoal->m_iOrder;
  m_vClosedMark[static_cast<size_t>(iStart)] = uGeneration;
  m_vClosedParent[static_cast<size_t>(iStart)] = -1;
  const TVec2 vStartWaypoint = pStart->m_Waypoint;
  const float fStartCost = (vStartWaypoint - vGraphFrom).LengthSquared();
  for (const HX2DZone* pNeighbour : pStart->m_lNeighbours) {
    const float g = fStartCost + (pNeighbour->m_Waypoint - vStartWaypoint).LengthSquared();
    const float h = (pNeighbour->m_Waypoint - vGraphTo).LengthSquared();
    PushEntry(g, h, pNeighbour->m_iOrder, iStart);
  }

  int iGoalParent = -1;
  for (;;) {
    while (!m_vHeap.empty() && !m_vEntries[static_cast<size_t>(m_vHeap.front())].bLive) {
      std::pop_heap(m_vHeap.begin(), m_vHeap.end(), heapLess);
      m_vHeap.pop_back();
    }
    if (m_vHeap.empty()) return false;
    const int iCurrent = m_vHeap.front();
    const SearchEntry current = m_vEntries[static_cast<size_t>(iCurrent)];
    if (current.zone == iGoal) {
      iGoalParent = current.parent;
      break;
    }
    std::pop_heap(m_vHeap.begin(), m_vHeap.end(), heapLess);
    m_vHeap.pop_back();
    KillEntry(iCurrent);
    const size_t uCurrent = static_cast<size_t>(current.zone);
    // The path is rebuilt through the parent the zone had when it was closed first.
    if (m_vClosedMark[uCurrent] != uGeneration) {
      m_vClosedMark[uCurrent] = uGeneration;
      m_vClosedParent[uCurrent] = current.parent;
    }
    const HX2DZone* pCurrent = m_vZones[uCurrent].get();
    const TVec2 vCurrentWaypoint = pCurrent->m_Waypoint;
    for (const HX2DZone* pNeighbour : pCurrent->m_lNeighbours) {
      const size_t n = static_cast<size_t>(pNeighbour->m_iOrder);
      if (m_vClosedMark[n] == uGeneration) continue;
      const float g = current.g + (pNeighbour->m_Waypoint - vCurrentWaypoint).LengthSquared();
      const float h = (pNeighbour->m_Waypoint - vGraphTo).LengthSquared();
      const int iOpen = m_vOpenMark[n] == uGeneration ? m_vOpenCount[n] : 0;
      if (iOpen == 0) {
        PushEntry(g, h, pNeighbour->m_iOrder, current.zone);
      } else if (iOpen == 1) {
        if (m_vEntries[static_cast<size_t>(m_vOpenEntry[n])].f >= g + h) {
          KillEntry(m_vOpenEntry[n]);
          PushEntry(g, h, pNeighbour->m_iOrder, current.zone);
        }
      } else {
        UpdateDuplicatedEntry(pNeighbour->m_iOrder, g, h, current.zone);
      }
    }
  }

  lWaypoints.push_back(vTo);
  int iZone = iGoal;
  int iParent = iGoalParent;
  for (size_t uSteps = 0; iParent >= 0; ++uSteps) {
    HX2DLine sharedEdge;
    if (uSteps > uZones ||
        !m_vZones[static_cast<size_t>(iParent)]->FindCommonLine(*m_vZones[static_cast<size_t>(iZone)], sharedEdge)) {
      lWaypoints.clear();
      return false;
    }
    lWaypoints.push_front(GetPassagePoint(sharedEdge));
    iZone = iParent;
    iParent = m_vClosedParent[static_cast<size_t>(iParent)];
  }
  return true;
}

TVec2 MGGraph::GetClosestPositionInThePath(const TVec2& vMap) const {
  const TVec2 vPoint = BringIntoRange(vMap);
  const TVec2 g = ConvertToGraphPosition(vPoint);
  if (GetZoneFromGraphPosition(g)) return vPoint;
  ZoneSet zones;
  GetZonesAround(g, zones);
  if (zones.empty()) return vPoint;

  TVec2 vBest(0.f, 0.f);
  float fBest = FLT_MAX;
  for (const HX2DZone* pZone : zones) {
    const TVec2& w = pZone->m_Waypoint;
    for (const HX2DLine& line : pZone->m_lLines) {
      const TVec2& s = line.m_vStart;
      const TVec2& e = line.m_vEnd;
      TVec2 t = e - s;
      t.Normalize();
      const TVec2 q = s + t * Dot(g - s, t);
      const bool bInX = (s.x <= q.x && q.x <= e.x) || (s.x >= q.x && q.x >= e.x);
      const bool bInY = (s.y <= q.y && q.y <= e.y) || (s.y >= q.y && q.y >= e.y);
      if (bInX && bInY) {
        TVec2 vPull = w - q;
        vPull.Normalize();
        const TVec2 c = q + vPull * m_fSecureDistance;
        const float fDistance = (g - c).LengthSquared();
        if (fBest > fDistance) {
          vBest = c;
          fBest = fDistance;
        }
      } else {
        const float fStart = (g - s).LengthSquared();
        const float fEnd = (g - e).LengthSquared();
        if (fBest > fStart && fStart < fEnd) {
          TVec2 vPull = w - s;
          vPull.Normalize();
          vBest = s + vPull * m_fSecureDistance;
          fBest = fStart;
        } else if (fBest > fEnd) {
          TVec2 vPull = w - e;
          vPull.Normalize();
          vBest = e + vPull * m_fSecureDistance;
          fBest = fEnd;
        }
      }
    }
  }
  return ConvertToMapPosition(vBest);
}

TVec2 MGGraph::GetLastReachablePosition(const TVec2& vFrom, const TVec2& vTo) const {
  const TVec2 vStart = BringIntoRange(vFrom);
  const TVec2 vEndSegment = IsFinite(vTo) ? BringIntoRange(vTo) : vStart;
  const TVec2 vGraphFrom = ConvertToGraphPosition(vStart);
  const TVec2 vGraphTo = ConvertToGraphPosition(vEndSegment);
  HX2DZone* pFrom = nullptr;
  HX2DZone* pTo = nullptr;
  if (GetZoneFromGraphPosition(vGraphFrom, &pFrom) && GetZoneFromGraphPosition(vGraphTo, &pTo) && pFrom == pTo) {
    return vEndSegment;
  }

  HX2DLine segment(vGraphFrom, vGraphTo);
  segment.ComputeNormal();
  ZoneSet zones;
  GetZonesAlongSegment(vGraphFrom, vGraphTo, zones);
  bool bFound = false;
  TVec2 vClosestFromStartIntersection;
  float fClosest = 0.f;
  const HX2DZone* pWallZone = nullptr;
  for (const HX2DZone* pZone : zones) {
    TVec2 c;
    if (!pZone->GetNearestIntersection(segment, c)) continue;
    const float fDistance = (c - vGraphFrom).LengthSquared();
    if (!bFound || fDistance < fClosest) {
      vClosestFromStartIntersection = c;
      fClosest = fDistance;
      pWallZone = pZone;
      bFound = true;
    }
  }

  if (bFound) {
    TVec2 vDelta = vClosestFromStartIntersection - pWallZone->m_Waypoint;
    vDelta.Normalize();
    vDelta = vDelta * m_fSecureDistance;
    if (HX2D_REPORT_IF(IsPositionInThePath( ConvertToMapPosition( vClosestFromStartIntersection - vDelta ) ),
                       ERROR_UNREACHABLE) != 0) {
      return vStart;
    }
    return ConvertToMapPosition(vClosestFromStartIntersection - vDelta);
  }
  if (HX2D_REPORT_IF(IsPositionInThePath( vEndSegment ), ERROR_UNREACHABLE) != 0) return vStart;
  return vEndSegment;
}
