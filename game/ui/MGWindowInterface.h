#ifndef GAME_UI_MGWINDOWINTERFACE_H
#define GAME_UI_MGWINDOWINTERFACE_H

#include "game/core/MGGameHooks.h"

// What the game and its quests show the player, routed to the interface windows open at the time of each call:
// the information panel, the task list, the pseudo tooltip and the bottom HUD. A window that is not open shows
// nothing (the call is a no-op that succeeds: a game runs the same without its screen). The game window installs
// one on the game it holds.
class MGWindowInterface : public MGIQuestInterface, public MGIInformationWindow {
 public:
  // The quests' side.
  ErrorCodeID DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName, int iFaerieGain,
                                 const str& sCallback, bool bSave) override;
  ErrorCodeID DisplayButtonInformation(const str& sTextKey, const str& sImage, const TVec2& vViewPoint,
                                       const str& sElementName, int iFaerieGain, const str& sCallback) override;
  ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) override;
  void SetHelpText(const str& sText) override;
  void DisplayPseudoTooltip(const str& sText, int iX, int iY, float fDuration, bool bTranslate) override;
  void HidePseudoTooltipShowing(const str& sText) override;
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override;
  ErrorCodeID DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback, bool bSave) override;
  void PushTask(const str& sText, const str& sId, float fPriority) override;
  ErrorCodeID QueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) override;

  // The pointer's side: DisplayInformation above serves both, and the bubble goes when a villager is carried.
  void HidePseudoTooltip() override;
  // The save game's side, on the panel open at the call.
  bool SnapshotInformation(MGSavedInformation& saved) override;
  bool ReplayInformation(const MGSavedInformation& saved) override;
};

#endif // GAME_UI_MGWINDOWINTERFACE_H
