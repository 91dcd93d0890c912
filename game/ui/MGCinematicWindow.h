#ifndef GAME_UI_MGCINEMATICWINDOW_H
#define GAME_UI_MGCINEMATICWINDOW_H

#include <memory>

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"

class TSoundInstance;

// One page of a picture story (layout type "CinematicWindow") with its "next" button. The first page (style
// "first") starts the story's music ("music"), looping; it plays across the following pages and stops when the
// last page (style "last") closes or a script calls KillMusic. A click anywhere on a page presses "next", once the
// page has been drawn: a click made before the player could see it is swallowed.
//
// Lua global while it is open: KillMusic().
class MGCinematicWindow : public TWindow {
  MG_WINDOW_CLASS(MGCinematicWindow, TWindow)

 public:
  ~MGCinematicWindow() override;

  void Init(TWindowStyle& style) override;
  void Draw() override { m_bDrawn = true; }
  bool OnMouseDown(const TPoint& point) override;

  // Stops the story's music.
  static void KillMusic();
  static const std::shared_ptr<TSoundInstance>& GetMusic() { return s_pMusic; }
  bool IsDrawn() const { return m_bDrawn; }

 private:
  bool m_bLast = false;
  bool m_bDrawn = false;
  MGWindowGlobals m_Globals;

  // One for every page of a story.
  static std::shared_ptr<TSoundInstance> s_pMusic;
};

#endif // GAME_UI_MGCINEMATICWINDOW_H
