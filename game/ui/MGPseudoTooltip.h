#ifndef GAME_UI_MGPSEUDOTOOLTIP_H
#define GAME_UI_MGPSEUDOTOOLTIP_H

#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TImage.h"

class TText;

// A short text the scripts and the quests put at a place of the screen for a few seconds (layout type
// "PseudoTooltipWindow"), hidden early by the pointer's moves.
class MGPseudoTooltip : public TImage {
  MG_WINDOW_CLASS(MGPseudoTooltip, TImage)

 public:
  MGPseudoTooltip();
  ~MGPseudoTooltip() override;

  // The open pseudo tooltip; null when none is.
  static MGPseudoTooltip* GetInstance() { return s_pInstance; }

  void PostChildrenInit(TWindowStyle& style) override;
  bool OnTaskAnimate() override;
  void Tick(float fDtMs);

  // Shows sText (its label when bTranslate and it is not empty) at (iX, iY) for fSeconds; a duration that is not
  // a finite positive number hides it on the next tick.
  void Display(const str& sText, int iX, int iY, float fSeconds, bool bTranslate);
  void Hide();
  // Hides it only while it shows sText (the text as shown): another request's text stays for its time.
  void HideIfShowing(const str& sText);

 private:
  void Show(bool bShown);

  MGCountdown m_Display;
  MGTickClock m_Clock;
  TText* m_pText = nullptr;

  static MGPseudoTooltip* s_pInstance;
};

#endif // GAME_UI_MGPSEUDOTOOLTIP_H
