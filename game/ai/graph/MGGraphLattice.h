#ifndef GAME_AI_GRAPH_MGGRAPHLATTICE_H
#define GAME_AI_GRAPH_MGGRAPHLATTICE_H

#include <cstdint>
#include <vector>

#include "sdk/core/Types.h"

// Synthetic walkable areas for measuring and checking the path graph: every tile is cut into a
// lattice of convex quadrilaterals (inner corners jittered, a share of cells left out as obstacles
// while the whole stays connected), with the "border" links inside each tile and the "outborder"
// lines on both sides of every seam, written as the tiles' "graph" XML.
struct MGGraphLatticeOptions {
  TPoint firstTile{-2, 0};
  int iTileColumns = 5;
  int iTileRows = 4;
  int iCellsX = 5;  // per tile
  int iCellsY = 5;
  float fJitter = 0.2f;      // of a cell, for the corners inside a tile
  float fHoleChance = 0.1f;  // cells left out
  float fDuplicateLinkChance = 0.f;  // "border" elements written twice
  bool bMixedWinding = true;  // half the zones list their corners the other way round
  uint32_t uSeed = 1;
};

struct MGGraphLatticeTile {
  TPoint tile;
  str sXml;  // a whole file: <root><graph>...</graph></root>
};

std::vector<MGGraphLatticeTile> BuildGraphLattice(const MGGraphLatticeOptions& options);

#endif // GAME_AI_GRAPH_MGGRAPHLATTICE_H
