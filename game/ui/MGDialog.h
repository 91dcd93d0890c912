#ifndef GAME_UI_MGDIALOG_H
#define GAME_UI_MGDIALOG_H

#include "game/ui/MGWindow.h"

class TWindowStyle;

// The base of the game's dialogs (layout type "Dialog"): plain message boxes, and the class every question and
// message window of the game derives from. While one is open the game knows a dialog is up (no edge scrolling), a
// drag of the map is dropped and the pointer is plain. The window manager animates only the top layer, so a dialog
// ticks the windows it covers that must keep moving: the map, the shop or the tome (by the game's state; the
// credits when no game runs), then the information panel, the banquet window, the bottom HUD and the pseudo
// tooltip, each when it is open, and the dialogs of the layers below, whose own time (a fade, a sparkle) goes on
// under a dialog opened over them: a dialog fading out when another came up closes beneath it instead of waiting,
// half drawn, to be on top again. The game window is not among them: its task belongs to the platform, which ticks
// it under every layer already, and a second tick would run the game's time twice. A box whose layout sets
// "holds_world" (the yes-or-no questions and the plain acknowledgements) freezes what it covers: it ticks nothing,
// and the game window holds the world still while one is open (IsWorldHeld).
//
// Style key "bodytext": a "tooltip_collection..." key makes the child "body" show that collection's text and the
// faerie its completion gives. Style key "cancel": the button Escape presses, the answer that leaves things as they
// were ("no", "cancel"); without it Escape goes on to the windows below. Style key "holds_world" (true or false,
// default false): the box freezes what it covers.
class MGDialog : public TWindow {
  MG_WINDOW_CLASS(MGDialog, TWindow)

 public:
  MGDialog();
  ~MGDialog() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  bool OnKeyDown(int key, int modifiers) override;

  // The text of a collection's tooltip: its label, then the faerie its completion gains (the global number
  // "G_" + the key without "tooltip" + "_end_gain").
  static str FormatCollectionTooltip(const str& sKey);
  // The name of the global holding that gain ("tooltip_collection_acorns" -> "G_collection_acorns_end_gain").
  static str CollectionGainGlobal(const str& sKey);
  // How far a dialog moves left over the map or the credits when the screen is not wide.
  static constexpr int kNarrowScreenShift = 100;
  // Whether a box that holds the world is open: the world does not move under it.
  static bool IsWorldHeld();

 protected:
  // What of the dialog goes on while a dialog of a layer above covers it (ticked by that dialog); nothing here.
  virtual void AdvanceWhileCovered() {}
  // The dialog's own part of PostChildrenInit, for the subclasses that replace the slot but keep the body text
  // and the placement.
  void SetUpBody(TWindowStyle& style);

 private:
  // Ticks the open dialogs that lie in layers under this one's.
  void AdvanceCoveredDialogs();
  str m_sCancel;
  bool m_bHoldsWorld = false;
};

#endif // GAME_UI_MGDIALOG_H
