/*
 * Answers path queries on the loaded graph. IsAtteignable lets StartPlanning settle the easy cases
 * and runs SearchPath, a best-first search over zones, only when two different zones have no free
 * straight line between them. The other two position queries move a point back onto walkable
 * ground or cut a move short at the first wall. The methods are const yet write shared scratch
 * members without a lock (entries, heap, marks, spare nodes), so one graph must not be searched
 * from two threads at once.
 */
#include "game/ai/graph/MGGraph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "engine/core/HX2DError.h"

TVec2 MGGraph::BringIntoRange(const TVec2& v) {
  if (!IsFinite(v)) return TVec2(0.f, 0.f);
  return HX2DClampToWorld(v);
}

namespace {

// The nodes the graph keeps for the paths it looks up next: more than the walkers of a big village hold at once.
const size_t kSpareWaypoints = 512;

} // namespace

// Moves the nodes to the spare list instead of freeing them, up to the cap, and leaves lWaypoints
// empty either way. With 510 spare and 5 coming in, 2 are kept and 3 freed.
void MGGraph::GiveBackWaypoints(std::list<TVec2>& lWaypoints) const {
  const size_t uRoom = kSpareWaypoints - std::min(kSpareWaypoints, m_lSpareWaypoints.size());
  if (lWaypoints.size() <= uRoom) {
    m_lSpareWaypoints.splice(m_lSpareWaypoints.end(), lWaypoints);
  } else {
    m_lSpareWaypoints.splice(m_lSpareWaypoints.end(), lWaypoints, lWaypoints.begin(),
                             std::next(lWaypoints.begin(), static_cast<std::ptrdiff_t>(uRoom)));
    lWaypoints.clear();
  }
}

void MGGraph::AddWaypoint(std::list<TVec2>& lWaypoints, std::list<TVec2>::const_iterator itWhere,
                          const TVec2& v) const {
  if (m_lSpareWaypoints.empty()) {
    lWaypoints.insert(itWhere, v);
    return;
  }
  m_lSpareWaypoints.front() = v;
  lWaypoints.splice(itWhere, m_lSpareWaypoints, m_lSpareWaypoints.begin());
}

// The old path is given back first, so every outcome starts from an empty list. Use pStart and
// pGoal only after PLAN_SEARCH: on other results they may still be null.
MGGraph::PlanStart MGGraph::StartPlanning(const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lWaypoints,
                                          HX2DZone*& pStart, HX2DZone*& pGoal) const {
  ++m_uPlans;
  GiveBackWaypoints(lWaypoints);
  pStart = pGoal = nullptr;
  // Tested before any zone lookup: standing still counts as reached, with no waypoint, even
  // outside every zone.
  if (vFrom == vTo) return PLAN_REACHED;
  const TVec2 vGraphFrom = ConvertToGraphPosition(vFrom);
  const TVec2 vGraphTo = ConvertToGraphPosition(vTo);
  if (!GetZoneFromGraphPosition(vGraphFrom, &pStart) || !GetZoneFromGraphPosition(vGraphTo, &pGoal)) {
    return PLAN_UNREACHABLE;
  }
  if (pStart == pGoal || IsSegmentFree(vGraphFrom, vGraphTo)) {
    AddWaypoint(lWaypoints, lWaypoints.end(), vTo);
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
  // The standard heap keeps its greatest element in front, so the arguments are swapped to bring
  // the best entry there. The heapLess in SearchPath must order the same way.
  std::push_heap(m_vHeap.begin(), m_vHeap.end(), [this](int a, int b) { return HasPriority(b, a); });
  const size_t z = static_cast<size_t>(iZone);
  // A count left by an earlier search is recognised by its old generation and restarted here,
  // which saves clearing the arrays for each search.
  if (m_vOpenMark[z] != m_uSearchGeneration) {
    m_vOpenMark[z] = m_uSearchGeneration;
    m_vOpenCount[z] = 0;
  }
  ++m_vOpenCount[z];
  m_vOpenEntry[z] = iEntry;
}

// The dead entry's index stays in the heap until it reaches the front, where SearchPath discards
// it. When the count falls from two to one, m_vOpenEntry may name the dead entry, so it is pointed
// at the survivor.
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
    // With a new total of 10 and the zone's front entry at 14, another zone at 12 stands between
    // them, so all entries of the zone go. Without it only the 14 is replaced.
    bOtherFirst = e.bLive && e.zone != iZone && e.f >= f && HasPriority(static_cast<int>(i), iFront);
  }
  if (bOtherFirst) {
    for (size_t i = 0; i < m_vEntries.size(); ++i) {
      if (m_vEntries[i].bLive && m_vEntries[i].zone == iZone) KillEntry(static_cast<int>(i));
    }
  } else {
    KillEntry(iFront);
  }
  // Pushed after the kills, since the loop above would otherwise drop the new entry too.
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
  // Raising the generation makes the marks of all earlier searches stale at once. Zero is reserved
  // for "never marked", so on overflow the marks are cleared and counting resumes at 1.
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
  // The start is closed up front, so no neighbour leads back into it, and its parent -1 is what
  // ends the rebuild below.
  m_vClosedMark[static_cast<size_t>(iStart)] = uGeneration;
  m_vClosedParent[static_cast<size_t>(iStart)] = -1;
  const TVec2 vStartWaypoint = pStart->m_Waypoint;
  // Costs add up squared lengths, not lengths: two hops of 3 cost 18 where one hop of 6 costs 36.
  // Taking roots would change which zones are picked.
  const float fStartCost = (vStartWaypoint - vGraphFrom).LengthSquared();
  for (const HX2DZone* pNeighbour : pStart->m_lNeighbours) {
    const float g = fStartCost + (pNeighbour->m_Waypoint - vStartWaypoint).LengthSquared();
    const float h = (pNeighbour->m_Waypoint - vGraphTo).LengthSquared();
    // There is no check for an open entry here: a neighbour linked twice gets two, the case
    // UpdateDuplicatedEntry handles.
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
    // Copied, not referenced: PushEntry below may grow m_vEntries and move its contents.
    const SearchEntry current = m_vEntries[static_cast<size_t>(iCurrent)];
    // The goal is accepted when it reaches the front, not when first seen, so a lower total found
    // meanwhile can still replace its entry.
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
        // Equal totals replace as well: the later parent wins and the entry gets a fresh stamp.
        if (m_vEntries[static_cast<size_t>(m_vOpenEntry[n])].f >= g + h) {
          KillEntry(m_vOpenEntry[n]);
          PushEntry(g, h, pNeighbour->m_iOrder, current.zone);
        }
      } else {
        UpdateDuplicatedEntry(pNeighbour->m_iOrder, g, h, current.zone);
      }
    }
  }

  AddWaypoint(lWaypoints, lWaypoints.end(), vTo);
  // Walks the parents from goal to start, putting each passage in front. For zones A, B and goal C
  // the list is first vTo, then B-C and vTo, then A-B, B-C and vTo. The step limit ends the walk
  // should the parents ever form a loop, and a failure leaves no partial path.
  int iZone = iGoal;
  int iParent = iGoalParent;
  for (size_t uSteps = 0; iParent >= 0; ++uSteps) {
    HX2DLine sharedEdge;
    if (uSteps > uZones ||
        !m_vZones[static_cast<size_t>(iParent)]->FindCommonLine(*m_vZones[static_cast<size_t>(iZone)], sharedEdge)) {
      GiveBackWaypoints(lWaypoints);
      return false;
    }
    AddWaypoint(lWaypoints, lWaypoints.begin(), GetPassagePoint(sharedEdge));
    iZone = iParent;
    iParent = m_vClosedParent[static_cast<size_t>(iParent)];
  }
  return true;
}

// A point already in a zone, or with no zone around it, comes back unchanged apart from the range
// limit. Otherwise the best spot over all edges of the surrounding zones is taken and pulled by
// m_fSecureDistance toward that zone's waypoint, off the wall itself.
TVec2 MGGraph::GetClosestPositionInThePath(const TVec2& vMap) const {
  const TVec2 vPoint = BringIntoRange(vMap);
  const TVec2 g = ConvertToGraphPosition(vPoint);
  if (GetZoneFromGraphPosition(g)) return vPoint;
  // Walkers cutting a corner ask this every frame: the set keeps its memory from one query to the next.
  ZoneSet& zones = m_vZonesAround;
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
      // The foot of the perpendicular on the endless line through the edge: for an edge from (0,
      // 0) to (10, 0) and g at (4, 3), q is (4, 0). It may fall beyond the ends, hence the range
      // tests.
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
        // Beyond the ends the nearer corner stands in, the end point on a tie. It is ranked by the
        // distance to the bare corner, while the branch above ranks the pulled-in point.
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
  // A destination that is not finite means no move, instead of heading for the origin that
  // BringIntoRange would give.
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
  // One list for every call, its room kept: the spirit asks at each of its wanderings.
  static thread_local ZoneSet s_vZones;
  ZoneSet& zones = s_vZones;
  zones.clear();
  GetZonesAlongSegment(vGraphFrom, vGraphTo, zones);
  bool bFound = false;
  TVec2 vClosestFromStartIntersection;
  float fClosest = 0.f;
  const HX2DZone* pWallZone = nullptr;
  for (const HX2DZone* pZone : zones) {
    TVec2 c;
    if (!pZone->GetNearestIntersection(segment, c)) continue;
    const float fDistance = (c - vGraphFrom).LengthSquared();
    // The nearest crossing over all zones counts, as the set's order says nothing about distance.
    // fClosest starts at 0, so bFound has to let the first one in.
    if (!bFound || fDistance < fClosest) {
      vClosestFromStartIntersection = c;
      fClosest = fDistance;
      pWallZone = pZone;
      bFound = true;
    }
  }

  if (bFound) {
    // Points from the waypoint to the wall, so subtracting it steps back inside: waypoint (0, 0),
    // crossing (10, 0) and a secure distance of 2 give (8, 0).
    TVec2 vDelta = vClosestFromStartIntersection - pWallZone->m_Waypoint;
    vDelta.Normalize();
    vDelta = vDelta * m_fSecureDistance;
    if (HX2D_REPORT_IF(IsPositionInThePath( ConvertToMapPosition( vClosestFromStartIntersection - vDelta ) ),
                       ERROR_UNREACHABLE) != 0) {
      return vStart;
    }
    return ConvertToMapPosition(vClosestFromStartIntersection - vDelta);
  }
  // Even with no wall crossed the destination is checked on its own, and the start is returned
  // when that check reports an error.
  if (HX2D_REPORT_IF(IsPositionInThePath( vEndSegment ), ERROR_UNREACHABLE) != 0) return vStart;
  return vEndSegment;
}
