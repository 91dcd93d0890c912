#ifndef GAME_UI_MGLOADINGWINDOW_H
#define GAME_UI_MGLOADINGWINDOW_H

#include "game/ui/MGWindow.h"

// The loading screen (layout type "LoadingWindow", the top window of "scripts/loading.lua"): while a level loads no
// click, move or key reaches the windows under it, the game among them.
class MGLoadingWindow : public TWindow {
  MG_WINDOW_CLASS(MGLoadingWindow, TWindow)

 public:
  bool OnMouseDown(const TPoint& point) override { return true; }
  bool OnMouseUp(const TPoint& point) override { return true; }
  bool OnMouseMove(const TPoint& point) override { return true; }
  bool OnMouseLeave() override { return true; }
  bool OnExtendedMouseEvent(const TPoint& point, int code) override { return true; }
  bool OnKeyDown(int key, int modifiers) override { return true; }
  bool OnKeyUp(int key, int modifiers) override { return true; }
};

#endif // GAME_UI_MGLOADINGWINDOW_H
