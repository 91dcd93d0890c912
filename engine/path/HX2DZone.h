#ifndef ENGINE_PATH_HX2DZONE_H
#define ENGINE_PATH_HX2DZONE_H

#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "engine/path/HX2DLine.h"
#include "sdk/core/Types.h"

class HX2DZone;

// Cells of 64 x 64 pixels, 64 per row, each listing the zones that may overlap it.
typedef std::vector<std::vector<HX2DZone*>> HX2DZoneGrid;

// A convex walkable polygon. Built edge by edge (AddLine), then BuildWaypoint, IsValid and
// ComputeOrientation; after that its edges never change except for their m_bLinked flag.
class HX2DZone {
public:
  static constexpr int GRID_COLUMNS = 64;
  static constexpr int GRID_CELL_SIZE = 64;

  HX2DZone() = default;
  virtual ~HX2DZone() = default;
  HX2DZone(const HX2DZone&) = delete;
  HX2DZone& operator=(const HX2DZone&) = delete;

  // Appends an edge (its normal already computed) and grows the bounding rectangle: the first
  // edge's rectangle replaces the all-zero one, later ones are united with it.
  void AddLine(const HX2DLine& line);

  // At least three edges, each of non-zero length and ending where the next one starts, the last
  // closing onto the first.
  bool IsValid() const;

  // Area enclosed by the edges, whichever way they run round (for a valid zone).
  float GetArea() const;

  // Finds whether the vertices run clockwise on screen and turns every edge normal outward, so that
  // inner points have dot(point, normal) < distance for every edge.
  void ComputeOrientation();

  // Mean of the edges' start points; error ERROR_INIT_FAILED when it does not lie in the zone.
  ErrorCodeID BuildWaypoint();

  // Inside or on the boundary (cross products within 0.001 of zero count as on the edge line).
  // The side is judged against the first edge the point is clearly off, so a point on the line
  // of one edge but beyond the polygon is still outside. Non-finite points are outside.
  bool IsInside(const TVec2& point) const;

  // This zone's first edge (in order) that has the same end points as an edge of other.
  bool FindCommonLine(const HX2DZone& other, HX2DLine& out) const;

  // Crossing of segment with a wall (an edge not linked) nearest to the segment's start; on a tie
  // the earlier edge wins.
  bool GetNearestIntersection(const HX2DLine& segment, TVec2& out) const;

  // True when segment crosses or touches any wall of the zone.
  bool HasWallCrossing(const HX2DLine& segment) const;

  // Appends this zone to every cell of grid (origin at vOrigin) that its bounding rectangle covers,
  // except cells lying wholly beyond one of its edges (a cell whose side lies along an edge holds the
  // points of that edge, and is kept). Cells outside the grid are left alone.
  void AddToGrid(HX2DZoneGrid& grid, const TVec2& vOrigin);

  std::vector<HX2DLine> m_lLines;
  TRect m_BoundingRect;
  bool m_bReversed = false;
  TVec2 m_Waypoint{0.f, 0.f};
  std::vector<HX2DZone*> m_lNeighbours;
  int m_iAreaID = 0;
  // Rank given by the owner of the zone (its load order); breaks ties between zones that share an
  // area id so that every ordering of zones is the same from run to run.
  int m_iOrder = 0;
};

// Strict, stable ordering of zones: by area id, then by the owner's load order. Never by address.
inline bool ZoneOrderLess(const HX2DZone* a, const HX2DZone* b) {
  return a->m_iAreaID != b->m_iAreaID ? a->m_iAreaID < b->m_iAreaID : a->m_iOrder < b->m_iOrder;
}

#endif // ENGINE_PATH_HX2DZONE_H
