#ifndef GAME_UI_MGCHOOSETRIBE_H
#define GAME_UI_MGCHOOSETRIBE_H

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"

// The tribe choice (layout type "ChooseTribeWindow"): one slot per profile ("button0", "button1"... each with its
// label "text", its erase button "erase%d" and its frame "cadre%d"), then one slot that creates a tribe, the rest
// hidden with their frames dimmed; the button "rename", when the layout has one, shows only while there is a tribe.
// Creating, renaming and erasing are the layout's, with the settings' globals; the layout calls Refresh after each.
// Closing it sets the main menu's buttons for the profiles it leaves.
//
// Lua global while it is open: Refresh().
class MGChooseTribe : public TWindow {
  MG_WINDOW_CLASS(MGChooseTribe, TWindow)

 public:
  // The frame of an unused slot.
  static constexpr float kUnusedFrameAlpha = 0.7f;

  ~MGChooseTribe() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // Lua: the slots follow the profiles.
  void Refresh();

 private:
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGCHOOSETRIBE_H
