#ifndef GAME_UI_MGSPEED_H
#define GAME_UI_MGSPEED_H

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"

// The choice of the game speed of the current tribe (layout type "SpeedWindow"): five buttons "button0".."button4"
// on the button slider "timeslider", one per speed of the settings. It opens on the tribe's speed and puts the game
// in the options state while it is open.
//
// Lua global while it is open: SaveTimeModifications(), which stores the speed whose button is on.
class MGSpeed : public TWindow {
  MG_WINDOW_CLASS(MGSpeed, TWindow)

 public:
  MGSpeed();
  ~MGSpeed() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;

  // Stores the smallest index whose button is on as the tribe's "time_factor"; with none on, the stored speed
  // stays.
  void SaveTimeModifications();

 private:
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGSPEED_H
