#include "game/ai/actions/MGFollowPathMemory.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/ai/graph/MGGraph.h"

void MGFollowPathMemory::PointList::pop_front() {
  if (empty()) return;
  if (++m_uFront == m_vPoints.size()) clear();
}

void MGFollowPathMemory::PointList::push_back(const TVec2& v) {
  // Room made at the front is used before the vector grows.
  if (m_uFront > 0 && m_vPoints.size() == m_vPoints.capacity()) {
    m_vPoints.erase(m_vPoints.begin(), m_vPoints.begin() + static_cast<std::ptrdiff_t>(m_uFront));
    m_uFront = 0;
  }
  m_vPoints.push_back(v);
}

namespace {

bool SamePoint(const TVec2& a, const TVec2& b) { return a.x == b.x && a.y == b.y; }

// The point at distance -fRest back from the cursor along v (v points back toward where the walker comes from).
// A v of length 0 (the walker on the cursor with nothing to walk, as with a frame time of 0) is the cursor itself.
TVec2 BackFromCursor(const TVec2& vCursor, const TVec2& v, float fRest) {
  const float fLength = v.Length();
  if (!(fLength > 0.f)) return vCursor;
  return vCursor + v * (-fRest / fLength);
}

} // namespace

TVec2 MGFollowPathMemory::GetNextPosition(const TVec2& vPosition, float fSpeed, float fDt) {
  if (m_lWaypoints.empty() && m_lFollowedObjectWaypoints.empty()) return vPosition;
  float fStep = fSpeed * fDt * 0.001f;
  if (!std::isfinite(fStep)) fStep = 0.f;

  TVec2 vCursor;
  TVec2 v;
  float fRest = 0.f;
  bool bArrivedOnTrail = false;

  if (!m_lWaypoints.empty()) {
    // The planned path first: points the walker stands on or can walk past in a straight line are behind it.
    const MGGraph* pGraph = MGGraph::GetInstance();
    while (m_lWaypoints.size() >= 2 &&
           (SamePoint(vPosition, m_lWaypoints.front()) || (pGraph && pGraph->IsDirectPath(vPosition, m_lWaypoints[1]))))
      m_lWaypoints.pop_front();
    vCursor = m_lWaypoints.front();
    v = vPosition - vCursor;
    fRest = fStep - v.Length();
    while (fRest > 0.f) {
      if (m_lWaypoints.size() == 1) {
        if (m_lFollowedObjectWaypoints.empty()) return m_lWaypoints.front();
        v = m_lWaypoints.front() - m_lFollowedObjectWaypoints.front();
        fRest -= v.Length();
        m_lWaypoints.pop_front();
        vCursor = m_lFollowedObjectWaypoints.front();
        if (fRest > 0.f) bArrivedOnTrail = true;
        break;
      }
      v = vCursor - m_lWaypoints[1];
      fRest -= v.Length();
      m_lWaypoints.pop_front();
      vCursor = m_lWaypoints.front();
    }
    if (!bArrivedOnTrail) return BackFromCursor(vCursor, v, fRest);
  }

  // Then the trail of the followed object.
  if (m_lFollowedObjectWaypoints.empty()) {
    HX2D_WARNING("!m_lFollowedObjectWaypoints.empty()");
    return vPosition;
  }
  if (bArrivedOnTrail) {
    if (m_lFollowedObjectWaypoints.size() == 1) return m_lFollowedObjectWaypoints.front();
    v = m_lFollowedObjectWaypoints.front() - m_lFollowedObjectWaypoints[1];
    fRest -= v.Length();
    m_lFollowedObjectWaypoints.pop_front();
    vCursor = m_lFollowedObjectWaypoints.front();
  } else {
    vCursor = m_lFollowedObjectWaypoints.front();
    v = vPosition - vCursor;
    fRest = fStep - v.Length();
  }
  while (fRest > 0.f) {
    if (m_lFollowedObjectWaypoints.size() == 1) return m_lFollowedObjectWaypoints.front();
    v = vCursor - m_lFollowedObjectWaypoints[1];
    fRest -= v.Length();
    m_lFollowedObjectWaypoints.pop_front();
    vCursor = m_lFollowedObjectWaypoints.front();
  }
  return BackFromCursor(vCursor, v, fRest);
}
