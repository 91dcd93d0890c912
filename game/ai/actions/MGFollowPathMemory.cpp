#include "game/ai/actions/MGFollowPathMemory.h"

#include <sanitizer/asan_interface.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/HX2DError.h"
#include "game/ai/graph/MGGraph.h"

namespace {

// The room of point lists that have gone, emptied, for the next ones; never destroyed, so that a list destroyed
// during the program's exit still finds it (and the room kept stays reachable).
const size_t kSpareRooms = 64;
std::vector<std::vector<TVec2>>& SpareRooms() {
  static auto* s_pRooms = new std::vector<std::vector<TVec2>>;
  return *s_pRooms;
}

} // namespace

MGFollowPathMemory::PointList::~PointList() {
  if (m_vPoints.capacity() == 0) return;
  std::vector<std::vector<TVec2>>& vRooms = SpareRooms();
  // Room for every room kept, made once: keeping one never takes another.
  if (vRooms.capacity() < kSpareRooms) vRooms.reserve(kSpareRooms);
  if (vRooms.size() >= kSpareRooms) return;
  m_vPoints.clear();
  // Kept, it is still out of bounds for the sanitizers: a point read from a list that has gone is told.
  ASAN_POISON_MEMORY_REGION(m_vPoints.data(), m_vPoints.capacity() * sizeof(TVec2));
  vRooms.push_back(std::move(m_vPoints));
}

void MGFollowPathMemory::PointList::TakeSpareRoom() {
  std::vector<std::vector<TVec2>>& vRooms = SpareRooms();
  if (m_vPoints.capacity() != 0 || vRooms.empty()) return;
  m_vPoints.swap(vRooms.back());
  vRooms.pop_back();
  ASAN_UNPOISON_MEMORY_REGION(m_vPoints.data(), m_vPoints.capacity() * sizeof(TVec2));
  m_uFront = 0;
}

void MGFollowPathMemory::PointList::pop_front() {
  if (empty()) return;
  if (++m_uFront == m_vPoints.size()) clear();
}

void MGFollowPathMemory::PointList::push_back(const TVec2& v) {
  TakeSpareRoom();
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
