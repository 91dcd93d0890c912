#ifndef GAME_UI_MGTIPDIALOG_H
#define GAME_UI_MGTIPDIALOG_H

#include <vector>

#include "game/ui/MGFaeryDialog.h"

class MGTip;

// The tip dialog (layout type "TipDialog"): the faery shows one tip, the one the game names (MGGame's tips) when
// it is a candidate, else one drawn by weight; "previous" and "next" page through the candidates (Lua
// "PreviousTip", "NextTip"), "OK" ends with "FadeOut". The candidates are the tips whose prerequisites are done
// (once the game is finished, only those shown after its end), in id order; with none the dialog closes. Each tip
// shown is shown less often afterwards (MGTip::Decay). The game is in GameState::TIP_DIALOG while it is open. The
// window is named "TipDialog", whatever its layout calls it.
class MGTipDialog : public MGFaeryDialog {
  MG_WINDOW_CLASS(MGTipDialog, MGFaeryDialog)

 public:
  MGTipDialog();
  ~MGTipDialog() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;

  void PreviousTip();
  void NextTip();

  const std::vector<str>& GetCandidates() const { return m_vCandidates; }
  // The tip shown; "" when none.
  str GetCurrentTip() const;

 private:
  // The current tip's text, the two buttons' state, and its weight lowered.
  void ShowCurrent();

  std::vector<str> m_vCandidates;
  size_t m_uCurrent = 0;
};

#endif // GAME_UI_MGTIPDIALOG_H
