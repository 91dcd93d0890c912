/*
 * Passes what quests, the pointer and the save game want shown on to the interface windows.
 * Nothing is kept between calls: a method that needs a window asks for its current instance, tests
 * it for null and forwards its arguments at once. The display calls treat a missing window as
 * success, while the two save-game calls report it with false. Button highlights and queued
 * dialogs go through free functions instead.
 */
#include "game/core/MGGameScript.h"
#include "game/ui/MGWindowInterface.h"

#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGInterfaceHighlight.h"
#include "game/ui/MGPseudoTooltip.h"
#include "game/ui/MGTaskList.h"
#include "sdk/script/TScript.h"

// Returns the panel's own code, or 0 when no panel is open. The caller cannot tell from a 0 that
// the message was shown, and without a panel sCallback is handed to nobody.
ErrorCodeID MGWindowInterface::DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName,
                                                  int iFaerieGain, const str& sCallback, bool bSave) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  return pPanel ? pPanel->DisplayInformation(sTextKey, sImage, sQuestName, iFaerieGain, sCallback, bSave) : 0;
}

// Splits vViewPoint into the x and y the panel takes. The caller has no bSave to choose here,
// unlike in DisplayInformation.
ErrorCodeID MGWindowInterface::DisplayButtonInformation(const str& sTextKey, const str& sImage, const TVec2& vViewPoint,
                                                        const str& sElementName, int iFaerieGain,
                                                        const str& sCallback) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  // The panel keeps an element's message in the save game: it still points at the element after a reload.
  return pPanel ? pPanel->DisplayButtonInformation(sTextKey, sImage, vViewPoint.x, vViewPoint.y, sElementName,
                                                   iFaerieGain, sCallback, true)
                : 0;
}

ErrorCodeID MGWindowInterface::AddInterfaceFX(const str& sScriptFile, int iX, int iY) {
  MGIBottomHUD* pHUD = MGIBottomHUD::Get();
  return pHUD ? pHUD->AddInterfaceFX(sScriptFile, iX, iY) : 0;
}

void MGWindowInterface::SetHelpText(const str& sText) {
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get()) pHUD->SetActionDescription(sText);
}

void MGWindowInterface::DisplayPseudoTooltip(const str& sText, int iX, int iY, float fDuration, bool bTranslate) {
  if (MGPseudoTooltip* pTooltip = MGPseudoTooltip::GetInstance()) pTooltip->Display(sText, iX, iY, fDuration, bTranslate);
}

// The tooltip itself compares the text, so a caller can take back its own bubble without closing
// one that shows something else. HidePseudoTooltip is the call that names no text.
void MGWindowInterface::HidePseudoTooltipShowing(const str& sText) {
  if (MGPseudoTooltip* pTooltip = MGPseudoTooltip::GetInstance()) pTooltip->HideIfShowing(sText);
}

// Any open window's highlight button, the HUD's or the tome's.
ErrorCodeID MGWindowInterface::HighlightButton(const str& sButton, bool bLoop) {
  return MGHighlightButtonNamed(sButton, bLoop);
}

ErrorCodeID MGWindowInterface::DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback,
                                                      bool bSave) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  return pPanel ? pPanel->DisplayTutoInformation(sText, sImage, sCallback, bSave) : 0;
}

void MGWindowInterface::PushTask(const str& sText, const str& sId, float fPriority) {
  if (MGTaskList* pList = MGTaskList::GetInstance()) pList->PushTask(sText, sId, fPriority);
}

// Needs the game's script rather than an open window, so a failure here is not passed off as
// success: ERROR_NULL_POINTER stands for no script, ERROR_SCRIPT for a dialog that could not be
// queued.
ErrorCodeID MGWindowInterface::QueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) {
  HX2D_CHECK(GameScript() != nullptr, ERROR_NULL_POINTER);
  HX2D_CHECK(HX2DQueueDialog(sDialogScript, vFields), ERROR_SCRIPT);
  return 0;
}

void MGWindowInterface::HidePseudoTooltip() {
  if (MGPseudoTooltip* pTooltip = MGPseudoTooltip::GetInstance()) pTooltip->Hide();
}

// Writes to saved only when a panel is open; on false the caller's value is left as it was.
bool MGWindowInterface::SnapshotInformation(MGSavedInformation& saved) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  if (!pPanel) return false;
  saved = pPanel->SnapshotForSave();
  return true;
}

// True means a panel was there to take the message, false that nothing was replayed.
bool MGWindowInterface::ReplayInformation(const MGSavedInformation& saved) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  if (!pPanel) return false;
  pPanel->ReplayFromSave(saved);
  return true;
}
