#ifndef GAME_AI_GRAPH_MGGRAPH_H
#define GAME_AI_GRAPH_MGGRAPH_H

#include <cmath>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "engine/path/HX2DLine.h"
#include "engine/path/HX2DZone.h"
#include "sdk/core/Types.h"

class TXmlNode;

// The walkable area of the map: convex zones read tile by tile from the tiles' "graph" XML, joined
// into one graph where zones sharing an edge are neighbours, with a grid of 64-pixel cells for point
// lookups, and the path queries the walkers use.
//
// Three frames: map coordinates (every object position; what callers pass and get back), graph
// coordinates (map + (400, 300); everything stored here) and tile-local coordinates (the XML).
//
// Every query gives the same answer for the same inputs: sets of zones are ordered by zone id (then
// load order), never by address.
class MGGraph : public HX2DObject, public HX2DSingleton<MGGraph> {
public:
  static constexpr int GRID_COLUMNS = 64;
  static constexpr int GRID_ROWS = 40;
  static constexpr int CELL_SIZE = 64;
  static constexpr int TILE_WIDTH = 800;
  static constexpr int TILE_HEIGHT = 600;
  // Graph point of the grid's top-left corner.
  static constexpr int GRID_LEFT = -1600;
  static constexpr int GRID_TOP = 0;

  // Zones without duplicates, ordered by ZoneOrderLess.
  typedef std::vector<HX2DZone*> ZoneSet;
  typedef std::list<std::pair<HX2DLine, int>> PendingLineList;

  MGGraph();
  ~MGGraph() override;

  // --- Loading ---

  // Loads one tile's "graph" element (tile = the tile's column and row). A missing element gives
  // ERROR_INIT_FAILED without a report (the caller reports); a bad element inside is reported here
  // and ends the load with 1. The tile's zones reach the grid only when the whole element loads.
  ErrorCodeID AddPaths(TXmlNode* pGraph, TPoint tile);
  // Makes two loaded zones neighbours through the edge they share, which becomes a passage.
  ErrorCodeID CreateLink(int iFirstID, int iSecondID);
  // Enters the tile's zones (those not entered yet) into the grid.
  void RegisterZonesInGrid(TPoint tile);

  // Base of the zone ids of a tile: X * 1000000 + Y * 1000, negative indices counted from 100.
  static int GetTileBaseID(TPoint tile);
  static TVec2 GetTileOffset(TPoint tile);
  static TVec2 ConvertToMapPosition(const TVec2& vGraph) { return vGraph - TVec2(400.f, 300.f); }
  static TVec2 ConvertToGraphPosition(const TVec2& vMap) { return vMap + TVec2(400.f, 300.f); }
  // The map point a path goes through when it crosses from one zone into the next: the middle of
  // their shared edge.
  static TVec2 GetPassagePoint(const HX2DLine& sharedEdge) {
    return ConvertToMapPosition((sharedEdge.m_vStart + sharedEdge.m_vEnd) * 0.5f);
  }
  static TVec2 GetGridOrigin() { return TVec2(static_cast<float>(GRID_LEFT), static_cast<float>(GRID_TOP)); }
  // Cell of a graph point; false for a point off the grid or not finite.
  static bool GetCell(const TVec2& vGraph, int& iColumn, int& iRow);

  // --- Queries (map coordinates unless named "graph") ---

  bool GetZoneFromGraphPosition(const TVec2& vGraph, HX2DZone** ppZone = nullptr) const;
  bool IsPositionInThePath(const TVec2& vMap, HX2DZone** ppZone = nullptr) const;
  // Zones of the cells the segment crosses (graph coordinates); false when it crosses a cell with no
  // zone or leaves the grid (the zones met until then are in the set).
  bool GetZonesAlongSegment(const TVec2& vGraph0, const TVec2& vGraph1, ZoneSet& zones) const;
  // Zones of the point's cell or, when it has none, of the smallest square of cells around it that
  // holds any (graph coordinates). Empty only when the grid holds no zone.
  void GetZonesAround(const TVec2& vGraph, ZoneSet& zones) const;
  // The segment (graph coordinates) crosses only cells with zones and no wall.
  bool IsSegmentFree(const TVec2& vGraph0, const TVec2& vGraph1) const;
  // Both points walkable and the straight walk between them stays walkable.
  bool IsDirectPath(const TVec2& vFrom, const TVec2& vTo) const;
  // What every planner does before searching: the walk needs no search (already there, same zone,
  // or a free straight line; lWaypoints then holds the answer), cannot be planned (an end off the
  // walkable area), or needs a search between pStart and pGoal.
  enum PlanStart { PLAN_REACHED, PLAN_UNREACHABLE, PLAN_SEARCH };
  PlanStart StartPlanning(const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lWaypoints, HX2DZone*& pStart,
                          HX2DZone*& pGoal) const;
  // The walks planned so far (every StartPlanning).
  uint64_t GetPlanCount() const { return m_uPlans; }
  // Plans a walk: true when vTo can be reached, with the points to walk through (the passages
  // between zones, then vTo). Empty list when vFrom equals vTo.
  bool IsAtteignable(const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lWaypoints) const;
  // Takes back the nodes of a path its walker is done with (the list is left empty), for the next lookups to fill:
  // paths are looked up every few frames (the pets following their villagers), and each waypoint would otherwise
  // be a block taken from the heap. A lookup takes back what its list held before too.
  void GiveBackWaypoints(std::list<TVec2>& lWaypoints) const;
  // The nearest point a walker can stand on (pulled m_fSecureDistance into its zone); the point
  // itself when it is walkable or when the map has no walkable area. A non-finite point is taken
  // as the map origin, and coordinates beyond the world's range (kWorldLimit) are brought back to it.
  TVec2 GetClosestPositionInThePath(const TVec2& vMap) const;
  // Where a straight walk from vFrom toward vTo must stop before the first wall; reports
  // ERROR_UNREACHABLE and answers vFrom when no walkable stopping point exists.
  TVec2 GetLastReachablePosition(const TVec2& vFrom, const TVec2& vTo) const;

  // --- State ---

  void SetSecureDistance(float fDistance);
  float GetSecureDistance() const { return m_fSecureDistance; }
  HX2DZone* GetZone(int iID) const;
  const std::map<int, HX2DZone*>& GetNodes() const { return m_mNodes; }
  const std::vector<HX2DZone*>* GetTileZones(TPoint tile) const;
  const HX2DZoneGrid& GetGrid() const { return m_vGrid; }
  const PendingLineList& GetPendingOutBorders() const { return m_lPendingOutBorders; }
  // The pending lines compared with a new "outborder" line so far: one at most per line read, however many wait.
  uint64_t GetOutBorderComparisonCount() const { return m_uOutBorderComparisons; }
  // Every zone loaded, in load order (also the ones whose id repeats an earlier zone's).
  size_t GetZoneCount() const { return m_vZones.size(); }
  HX2DZone* GetZoneByOrder(size_t i) const { return m_vZones[i].get(); }

private:
  typedef std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, PendingLineList::iterator>
      PendingLineIndex;

  struct SearchEntry {
    float g, h, f;
    uint32_t stamp;
    int zone, parent;
    bool bLive;
  };

  static bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
  // A point a walker could be asked to reach: not finite becomes the map origin, and coordinates are
  // kept within the world's range so that squared distances stay finite.
  static TVec2 BringIntoRange(const TVec2& v);

  ErrorCodeID LoadZone(const TXmlNode& xZone, TPoint tile, int iBaseID, const TVec2& vOffset);
  ErrorCodeID LoadBorder(const TXmlNode& xBorder, TPoint tile, int iBaseID);
  ErrorCodeID LoadOutBorder(const TXmlNode& xBorder, TPoint tile, int iBaseID, const TVec2& vOffset);
  static PendingLineIndex::key_type EndsKey(const HX2DLine& line);

  // Visits the cells a segment crosses, in order; stops and answers false at a cell with no zone or
  // off the grid, or when visit returns false.
  template <class Visit>
  bool WalkSegmentCells(const TVec2& p0, const TVec2& p1, Visit visit) const;
  void BeginVisit() const;
  bool MarkVisited(const HX2DZone* pZone) const;

  bool SearchPath(HX2DZone* pStart, HX2DZone* pGoal, const TVec2& vGraphFrom, const TVec2& vGraphTo,
                  const TVec2& vTo, std::list<TVec2>& lWaypoints) const;
  // Puts v into the path before itWhere, in a node given back when there is one.
  void AddWaypoint(std::list<TVec2>& lWaypoints, std::list<TVec2>::const_iterator itWhere, const TVec2& v) const;
  void PushEntry(float g, float h, int iZone, int iParent) const;
  void KillEntry(int iEntry) const;
  bool HasPriority(int iEntry, int iOther) const;
  bool UpdateDuplicatedEntry(int iZone, float g, float h, int iParent) const;

  std::map<int, HX2DZone*> m_mNodes;
  std::map<int, std::vector<HX2DZone*>> m_mTileZones;
  HX2DZoneGrid m_vGrid;
  float m_fSecureDistance = 0.f;
  PendingLineList m_lPendingOutBorders;
  // The pending lines by their two end points (the smaller one first): a tile with many lines still waiting for
  // their partners finds each partner without walking the whole list.
  PendingLineIndex m_mPendingOutBorderEnds;
  uint64_t m_uOutBorderComparisons = 0;

  // Owns every zone loaded (m_mNodes keeps only the first zone of an id).
  std::vector<std::unique_ptr<HX2DZone>> m_vZones;
  std::vector<bool> m_vInGrid;

  // Scratch of the queries, indexed by HX2DZone::m_iOrder and reset by generation counters so that
  // a query costs nothing for the zones it does not touch.
  mutable std::vector<uint32_t> m_vVisitMark;
  mutable uint32_t m_uVisitGeneration = 0;
  mutable std::vector<uint32_t> m_vOpenMark;
  mutable std::vector<int> m_vOpenCount;
  mutable uint64_t m_uPlans = 0;
  mutable std::vector<int> m_vOpenEntry;
  mutable std::vector<uint32_t> m_vClosedMark;
  mutable std::vector<int> m_vClosedParent;
  mutable uint32_t m_uSearchGeneration = 0;
  mutable uint32_t m_uStamp = 0;
  mutable std::vector<SearchEntry> m_vEntries;
  mutable std::vector<int> m_vHeap;
  mutable ZoneSet m_vZonesAround;
  // The nodes of paths given back, a few hundred at most.
  mutable std::list<TVec2> m_lSpareWaypoints;
};

#endif // GAME_AI_GRAPH_MGGRAPH_H
