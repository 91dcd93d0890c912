#ifndef GAME_UI_MGMAPWINDOW_H
#define GAME_UI_MGMAPWINDOW_H

#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

class MGBackground;

// The overview map (layout type "MapWindow"): the whole world shrunk to fit the window while the world keeps
// running underneath. Its effects are replayed at the map's scale, the map flags the level turned off are hidden
// every frame, and a click on the map moves the view there and closes it. Closing without a click puts the view
// back where it was. A world of no size cannot be shrunk: the map says so and closes at scale 1.
class MGMapWindow : public TWindow {
  MG_WINDOW_CLASS(MGMapWindow, TWindow)

 public:
  MGMapWindow();
  ~MGMapWindow() override;

  // The open map; null when none is.
  static MGMapWindow* GetInstance() { return s_pInstance; }

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;

  float GetScale() const { return m_fScale; }
  const TVec2& GetSavedViewPoint() const { return m_vSavedViewPoint; }
  // The world point a click at this window's point stands for; false outside the shown map.
  bool MapPointToWorld(const TPoint& point, TVec2& vWorld) const;
  // Disables the hidden map flags among the children of the map's grandparent (every frame).
  void HideFlags();
  // The map could not fit the world and closes at its first tick.
  bool IsClosing() const { return m_bCloseAtFirstTick; }

 private:
  TVec2 m_vSavedViewPoint;
  TVec2 m_vMargin;
  float m_fScale = 1.f;
  // The background was scaled by this window (and is scaled back when it goes).
  bool m_bScaled = false;
  bool m_bCloseAtFirstTick = false;

  static MGMapWindow* s_pInstance;
};

#endif // GAME_UI_MGMAPWINDOW_H
