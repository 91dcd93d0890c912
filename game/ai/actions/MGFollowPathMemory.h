#ifndef GAME_AI_ACTIONS_MGFOLLOWPATHMEMORY_H
#define GAME_AI_ACTIONS_MGFOLLOWPATHMEMORY_H

#include <cstddef>
#include <vector>

#include "sdk/core/Types.h"

// What a follower remembers: the path still to walk toward the object it follows, and that object's trail (its
// positions recorded over time, oldest first). GetNextPosition advances the follower exactly speed x dt along the
// polyline follower -> path -> trail, consuming every point it passes and never going past the last trail point.
//
// Both lists are kept in vectors read from a moving front, so that a follow that runs for a while neither
// allocates nor frees memory frame after frame.
class MGFollowPathMemory {
 public:
  // A list of points consumed from its front. Its room comes from, and goes back to, the room lists that are gone
  // left behind: pets start a follow every few steps, and each would otherwise take its lists' room anew.
  class PointList {
   public:
    PointList() = default;
    PointList(const PointList&) = default;
    PointList(PointList&&) = default;
    PointList& operator=(const PointList&) = default;
    PointList& operator=(PointList&&) = default;
    ~PointList();

    bool empty() const { return m_uFront == m_vPoints.size(); }
    size_t size() const { return m_vPoints.size() - m_uFront; }
    const TVec2& front() const { return m_vPoints[m_uFront]; }
    const TVec2& operator[](size_t i) const { return m_vPoints[m_uFront + i]; }
    void pop_front();
    void push_back(const TVec2& v);
    void clear() {
      m_vPoints.clear();
      m_uFront = 0;
    }
    void reserve(size_t uCount) {
      TakeSpareRoom();
      m_vPoints.reserve(uCount);
    }
    template <class Container>
    void assign(const Container& points) {
      TakeSpareRoom();
      m_vPoints.assign(points.begin(), points.end());
      m_uFront = 0;
    }

   private:
    // Without room of its own, the list takes room left by one that has gone, when there is some.
    void TakeSpareRoom();

    std::vector<TVec2> m_vPoints;
    size_t m_uFront = 0;
  };

  // The walker's new position, from vPosition at fSpeed pixels per second over fDt milliseconds.
  TVec2 GetNextPosition(const TVec2& vPosition, float fSpeed, float fDt);

  PointList m_lWaypoints;
  PointList m_lFollowedObjectWaypoints;
};

#endif // GAME_AI_ACTIONS_MGFOLLOWPATHMEMORY_H
