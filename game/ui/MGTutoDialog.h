#ifndef GAME_UI_MGTUTODIALOG_H
#define GAME_UI_MGTUTODIALOG_H

#include "game/ui/MGFaeryDialog.h"

// The tutorial dialog (layout type "TutoDialog", "scripts/tutodialog.lua", queued by a tutorial step): the faery
// explains the step "tuto_name". It fades in, waits, and on "FadeOut" fades out, closes and then runs the step's
// Lua function "callback". Style values: "hasnext" (the text is the step's "_desc" and "_next" labels; otherwise
// the layout's own text stays), "checkbox" (false hides "tutobox" and "DONOTSHOWAGAIN" and moves "OK" 100 pixels
// right). While any tutorial dialog is open the game's tutorial-dialog flag stays set, which stops the game's
// time and holds the tutorial back; the game's state does not change. The window is named "TutoDialog", whatever
// its layout calls it.
class MGTutoDialog : public MGFaeryDialog {
  MG_WINDOW_CLASS(MGTutoDialog, MGFaeryDialog)

 public:
  MGTutoDialog();
  ~MGTutoDialog() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;

  // The tutorial dialogs open now (each counted once, by the dialog that raised the count).
  static int GetOpenCount() { return s_iOpenCount; }
  const str& GetCallback() const { return m_sCallback; }

  // How far "OK" moves right when the box is not offered.
  static constexpr int kOkShift = 100;

 protected:
  bool OnClosed() override;

 private:
  str m_sCallback;
  bool m_bCounted = false;
  static int s_iOpenCount;
};

#endif // GAME_UI_MGTUTODIALOG_H
