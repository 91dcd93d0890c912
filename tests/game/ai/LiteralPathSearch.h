/*
 * Finds a walk zone by zone, as a reference to compare with the graph's search. Zones leave the
 * open list by lowest g + h and enter the closed list with the zone they were reached from. Once
 * the goal heads the open list, those parents are followed back to the start, and each shared edge
 * on the way gives one waypoint.
 */
#ifndef TESTS_GAME_AI_LITERALPATHSEARCH_H
#define TESTS_GAME_AI_LITERALPATHSEARCH_H

#include <algorithm>
#include <list>

#include "game/ai/graph/MGGraph.h"

// The path search exactly as the rules state it, over plain lists: an ordered open list with its
// insertion and update rules and a closed list searched from the front. Slow on purpose; the
// graph's own search must give the same answer, waypoint for waypoint.
inline bool LiteralIsAtteignable(const MGGraph& graph, const TVec2& vFrom, const TVec2& vTo, std::list<TVec2>& lOut) {
  // The trivial answers are the graph's own, shared by every planner.
  HX2DZone* pStart = nullptr;
  HX2DZone* pGoal = nullptr;
  const MGGraph::PlanStart start = graph.StartPlanning(vFrom, vTo, lOut, pStart, pGoal);
  if (start != MGGraph::PLAN_SEARCH) return start == MGGraph::PLAN_REACHED;
  const TVec2 gFrom = MGGraph::ConvertToGraphPosition(vFrom);
  const TVec2 gTo = MGGraph::ConvertToGraphPosition(vTo);

  struct Open {
    float g, h;
    HX2DZone* zone;
    HX2DZone* parent;
  };
  struct Closed {
    HX2DZone* zone;
    HX2DZone* parent;
  };
  std::list<Open> open;
  std::list<Closed> closed;
  closed.push_back({pStart, nullptr});
  for (HX2DZone* n : pStart->m_lNeighbours) {
    // Costs add squared lengths, so legs of 3 and 4 cost 9 + 16 = 25, not 7. The first leg goes
    // through the start zone's own waypoint.
    const float g = (pStart->m_Waypoint - gFrom).LengthSquared() + (n->m_Waypoint - pStart->m_Waypoint).LengthSquared();
    const float h = (n->m_Waypoint - gTo).LengthSquared();
    const float f = g + h;
    std::list<Open>::iterator it = open.begin();
    while (it != open.end() && !(it->g + it->h >= f)) ++it;
    // A new entry goes ahead of those with an equal total, so the latest of a tie is taken first.
    // A neighbour listed twice is entered twice here.
    open.insert(it, Open{g, h, n, pStart});
  }

  for (;;) {
    if (open.empty()) return false;
    if (open.front().zone == pGoal) break;
    // Copied because pop_front destroys the entry, while its zone and cost are still needed below.
    const Open cur = open.front();
    open.pop_front();
    closed.push_back({cur.zone, cur.parent});
    for (HX2DZone* n : cur.zone->m_lNeighbours) {
      const bool bClosed =
          std::any_of(closed.begin(), closed.end(), [n](const Closed& c) { return c.zone == n; });
      if (bClosed) continue;
      const float g = cur.g + (n->m_Waypoint - cur.zone->m_Waypoint).LengthSquared();
      const float h = (n->m_Waypoint - gTo).LengthSquared();
      const float f = g + h;
      bool bDone = false;
      bool bPlaced = false;
      for (std::list<Open>::iterator it = open.begin(); it != open.end();) {
        if (!bPlaced) {
          if (it->zone == n) {
            // Every entry before this one totals less than f, so lowering the cost in place keeps
            // the list sorted. A cheaper entry stays as it is.
            if (it->g + it->h >= f) {
              it->g = g;
              it->parent = cur.zone;
            }
            bDone = true;
            break;
          }
          if (it->g + it->h >= f) {
            open.insert(it, Open{g, h, n, cur.zone});
            bPlaced = true;
            continue;
          }
          ++it;
        } else if (it->zone == n) {
          // The new entry stands earlier, so the older, dearer ones go. With totals 5 and 9 (this
          // zone) and f = 7, the new one lands between them and the 9 is erased.
          it = open.erase(it);
        } else {
          ++it;
        }
      }
      if (!bDone && !bPlaced) open.push_back(Open{g, h, n, cur.zone});
    }
  }

  const Open goal = open.front();
  open.pop_front();
  closed.push_back({goal.zone, goal.parent});
  lOut.push_back(vTo);
  HX2DZone* zone = goal.zone;
  HX2DZone* parent = goal.parent;
  // Only the start zone has a null parent. For start, A, goal the result is the start/A passage,
  // the A/goal passage, then vTo; vFrom is not included.
  while (parent) {
    HX2DLine shared;
    if (!parent->FindCommonLine(*zone, shared)) {
      lOut.clear();
      return false;
    }
    lOut.push_front(MGGraph::GetPassagePoint(shared));
    std::list<Closed>::iterator it =
        std::find_if(closed.begin(), closed.end(), [parent](const Closed& c) { return c.zone == parent; });
    // Read before the erase, which invalidates the iterator.
    HX2DZone* next = it->parent;
    closed.erase(it);
    zone = parent;
    parent = next;
  }
  return true;
}

#endif // TESTS_GAME_AI_LITERALPATHSEARCH_H
