#ifndef GAME_UI_MGFAERYWINDOWDESC_H
#define GAME_UI_MGFAERYWINDOWDESC_H

#include <list>

#include "sdk/core/Types.h"

// What the "Faery" constructor gives the faery window: the keys of its table with their defaults. A save runs the
// constructor again with the saved values, so the name (never saved) comes back as "Faery".
struct MGFaeryWindowDesc {
  str m_sName = "Faery";
  TVec2 m_vPosition = TVec2(50.f, 200.f);
  bool m_bWaitEnable = false;
  str m_sEndMoveCallback;
  float m_fSpeed = 100.f;
  // The course, front first, in screen pixels.
  std::list<TVec2> m_lWaypoints;
};

#endif // GAME_UI_MGFAERYWINDOWDESC_H
