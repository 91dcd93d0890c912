#include "game/ai/graph/MGGraph.h"

#include <cmath>

// The graph's parts live beside this file: MGGraphLoad.cpp reads the tiles, MGGraphGrid.cpp answers the point and
// segment lookups through the grid, MGGraphSearch.cpp plans the walks.

MGGraph::MGGraph() : m_vGrid(static_cast<size_t>(GRID_COLUMNS * GRID_ROWS)) {
  // Room for the zones around a point off the walkable area: a cell and its neighbours hold a handful.
  m_vZonesAround.reserve(32);
}

MGGraph::~MGGraph() = default;

int MGGraph::GetTileBaseID(TPoint tile) {
  const int X = tile.x >= 0 ? tile.x : 100 - tile.x;
  const int Y = tile.y >= 0 ? tile.y : 100 - tile.y;
  return X * 1000000 + Y * 1000;
}

TVec2 MGGraph::GetTileOffset(TPoint tile) {
  return TVec2(static_cast<float>(tile.x * TILE_WIDTH), static_cast<float>(tile.y * TILE_HEIGHT));
}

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
