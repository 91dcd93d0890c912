#include "game/ai/graph/MGGraph.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/HX2DError.h"
#include "sdk/storage/TXmlNode.h"

namespace {

// Tile indices whose zone ids still fit in an int.
const int kMaxTileIndex = 999;
// Local ids keep the tiles' zone ids apart only from 0 to 999: -1 on tile (0, 1) is 999 on tile (0, 0).
const int kMaxLocalID = 999;
// Below this (square pixels) a zone is flat: every point along its line would count as inside it.
const float kMinZoneArea = 0.001f;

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
  if (iLocal < 0 || iLocal > kMaxLocalID) {
    WarnAttribute(node, name, tile, "is not a local id from 0 to 999");
    return false;
  }
  out = iBaseID + iLocal;
  return true;
}

// One tile-local coordinate, which must fall on the lookup grid once the tile offset is added: a zone
// beyond it could never be stood on, and a line beyond it never meets one.
bool ReadCoordinate(const TXmlNode& node, const char* name, TPoint tile, float fOffset, int iGridStart, int iGridSize,
                    float& out) {
  if (!ReadFloat(node, name, tile, out)) return false;
  const float fGraph = out + fOffset;
  if (fGraph >= static_cast<float>(iGridStart) && fGraph <= static_cast<float>(iGridStart + iGridSize)) return true;
  WarnAttribute(node, name, tile, "lies beyond the lookup grid");
  return false;
}

// A zone must enclose some ground.
bool HasArea(const HX2DZone& zone, const TXmlNode& node, TPoint tile) {
  if (zone.GetArea() >= kMinZoneArea) return true;
  WarnAttribute(node, "id", tile, "names a zone that encloses no area");
  return false;
}

// The two sides of a seam are written 0 and 799 (or 0 and 599): moving both half a pixel outward
// puts the two tiles' border lines on the same graph line.
float ShiftOntoSeam(float f, float fLast) { return f == fLast ? f + 0.5f : f == 0.f ? f - 0.5f : f; }

// An "outborder" line moves only when it lies along a border.
void ShiftAlongSeam(float& a, float& b, float fLast) {
  if ((a == fLast && b == fLast) || (a == 0.f && b == 0.f)) {
    a = ShiftOntoSeam(a, fLast);
    b = ShiftOntoSeam(b, fLast);
  }
}

// An edge or "outborder" line as written: tile-local end points, each on the lookup grid once placed.
bool ReadLocalLine(const TXmlNode& node, TPoint tile, HX2DLine& line) {
  const TVec2 vOffset = MGGraph::GetTileOffset(tile);
  const int iWidth = MGGraph::GRID_COLUMNS * MGGraph::CELL_SIZE;
  const int iHeight = MGGraph::GRID_ROWS * MGGraph::CELL_SIZE;
  float x1, y1, x2, y2;
  if (!ReadCoordinate(node, "firstPointX", tile, vOffset.x, MGGraph::GRID_LEFT, iWidth, x1) ||
      !ReadCoordinate(node, "firstPointY", tile, vOffset.y, MGGraph::GRID_TOP, iHeight, y1) ||
      !ReadCoordinate(node, "secondPointX", tile, vOffset.x, MGGraph::GRID_LEFT, iWidth, x2) ||
      !ReadCoordinate(node, "secondPointY", tile, vOffset.y, MGGraph::GRID_TOP, iHeight, y2)) {
    return false;
  }
  line = HX2DLine(TVec2(x1, y1), TVec2(x2, y2));
  line.ComputeNormal();
  return true;
}

// A zone corner into graph coordinates. Every corner written on a border moves with the border, so
// the edges meeting a moved border edge keep their ends on it and the zone stays closed: a zone
// with a corner left behind would leave a half-pixel slot in its wall beside the seam. The move
// depends on the corner alone, so zones sharing an edge still share it once placed.
TVec2 PlaceCorner(const TVec2& v, const TVec2& vOffset) {
  return TVec2(ShiftOntoSeam(v.x, static_cast<float>(MGGraph::TILE_WIDTH - 1)),
               ShiftOntoSeam(v.y, static_cast<float>(MGGraph::TILE_HEIGHT - 1))) +
         vOffset;
}

// Moves an "outborder" line read from a tile into graph coordinates: seam shift, then the tile offset.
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

} // namespace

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
    line.m_vStart = PlaceCorner(line.m_vStart, vOffset);
    line.m_vEnd = PlaceCorner(line.m_vEnd, vOffset);
    line.ComputeNormal();
    pZone->AddLine(line);
  }
  // Validity comes before the waypoint, which would divide by zero for a zone without edges.
  HX2D_CHECK(pZone->IsValid(), ERROR_INIT_FAILED);
  HX2D_CHECK(HasArea( *pZone, xZone, tile ), ERROR_INIT_FAILED);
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
    pZone->AddToGrid(m_vGrid, GetGridOrigin());
  }
}
