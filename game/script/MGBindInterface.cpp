/*
 * Lets level scripts and save files drive the in-game windows: a script name in the table at the
 * end leads to a small function that fetches the window through its GetInstance() and forwards the
 * arguments. No window pointer is kept between calls, so a layout that opens or closes a window
 * needs no new registration. Most functions answer 0 when their window is missing, so a script
 * cannot tell that case from success. Two entries restore saved state instead, the panel's
 * messages and the task list, and pass a failed read to MGFinishSaveRecord. The tutorial switch
 * acts on the game object itself and needs no window.
 */
#include "game/script/MGBindInterface.h"

#include <memory>

#include "engine/core/HX2DError.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaGlobals.h"
#include "game/script/MGSaveReader.h"
#include "game/script/MGSavedInformationBlock.h"
#include "game/ui/MGBanquetAndEndQuestWindow.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGInterfaceHighlight.h"
#include "game/ui/MGWindowInterface.h"
#include "game/ui/MGTaskList.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The information panel.
int DisplayHelpInformation(MGGame*, str sText, str sImage, str sQuestName, int iFaerieGain, str sCallback, bool bSave) {
  MGSettings* pSettings = MGSettings::GetInstance();
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  // With the tutorial turned off in the settings the message is dropped and the answer is still 0;
  // sCallback goes no further, so a script must not count on it to carry on.
  if (!pPanel || !pSettings || !pSettings->GetTutoOn()) return 0;
  return HX2D_REPORT(pPanel->DisplayInformation( sText, sImage, sQuestName, iFaerieGain, sCallback, bSave ));
}

// Unlike DisplayHelpInformation, this does not look at the tutorial setting: a choice is put to
// the player even with the help messages turned off.
int DisplayChoiceWindow(MGGame*, str sText, str sImage, str sCallbackYes, str sCallbackNo, bool bSave) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  return pPanel ? HX2D_REPORT(pPanel->DisplayChoiceWindow( sText, sImage, sCallbackYes, sCallbackNo, bSave )) : 0;
}

// A panel operation without arguments, on the panel open at the call.
template <void (MGInformationWindow::*pfnOperation)()>
int OnPanel(MGGame*) {
  if (MGInformationWindow* pPanel = MGInformationWindow::GetInstance()) (pPanel->*pfnOperation)();
  return 0;
}

// For the panel operations that return an error code: it goes back to the script as it is, without
// HX2D_REPORT here, and 0 stands for no open panel.
template <ErrorCodeID (MGInformationWindow::*pfnCallback)()>
int PanelCallback(MGGame*) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  return pPanel ? (pPanel->*pfnCallback)() : 0;
}

// The panel's block of a save: its messages go back on the panel, or wait with the game for a panel to open.
int InformationWindows(MGGame* pGame, TLuaTable* pTable) {
  MGSavedInformation saved;
  // A call without a table counts as an empty record: saved keeps its default state and goes
  // through the same steps below.
  const ErrorCodeID result = pTable ? MGReadSavedInformation(*pTable, saved) : 0;
  // A refused record shows nothing of it.
  if (result != 0) return MGFinishSaveRecord(result);
  MGIInformationWindow* pPanel = pGame->GetInformationWindow();
  // The order of the test matters: ReplayInformation runs only on an existing panel, and when it
  // answers false the game keeps the record just as if there were no panel.
  if (!pPanel || !pPanel->ReplayInformation(saved)) pGame->KeepInformation(saved);
  return 0;
}

// The task list.
int PushBackTask(MGGame*, str sText, str sId) {
  // Without a task list the task is lost and 0 is answered; nothing here holds it back for a list
  // opened later.
  if (MGTaskList* pList = MGTaskList::GetInstance()) pList->PushBackTask(sText, sId);
  return 0;
}

int PushFrontTask(MGGame*, str sText, str sId) {
  if (MGTaskList* pList = MGTaskList::GetInstance()) pList->PushFrontTask(sText, sId);
  return 0;
}

int PopFrontTask(MGGame*) {
  if (MGTaskList* pList = MGTaskList::GetInstance()) pList->PopFrontTask();
  return 0;
}

int PopElementTask(MGGame*, str sId) {
  if (MGTaskList* pList = MGTaskList::GetInstance()) pList->PopElementTask(sId);
  return 0;
}

int Tasklist(MGGame*, TLuaTable* pTable) {
  MGTaskList* pList = MGTaskList::GetInstance();
  // Saved tasks are not kept for later, unlike the panel's messages, so the loss is at least
  // warned about; answering 0 lets the rest of the save go on loading.
  if (!pList) {
    HX2D_WARNING("A saved task list was read while the game's layout has no task list: its tasks are dropped");
    return 0;
  }
  return MGFinishSaveRecord(pList->ReadTaskList(pTable));
}

// The pseudo tooltip.
int DisplayPseudoTooltip(MGGame*, str sText, int iX, int iY, float fDuration, bool bTranslate) {
  // Routed as the game's own calls are: to the tooltip open now, if any.
  MGWindowInterface().DisplayPseudoTooltip(sText, iX, iY, fDuration, bTranslate);
  return 0;
}

int HidePseudoTooltip(MGGame*) {
  MGWindowInterface().HidePseudoTooltip();
  return 0;
}

// The highlights of any open window's widgets.
int HighlightButton(MGGame*, str sWindow, bool bLoop) { return MGHighlightButtonNamed(sWindow, bLoop); }

// The code of the highlight helper is the script's answer, as for HighlightButton; the window is
// looked up by name in there, not here.
int HighlightText(MGGame*, str sWindow, float fDuration) { return MGHighlightTextNamed(sWindow, fDuration); }

// While the game is in its tutorial the periodic autosave waits.
int SetTutorialState(MGGame* pGame, bool bOn) {
  // The flag is set on the game, so it holds whichever windows are open, and stays until a script
  // passes the other value or other code changes it.
  pGame->SetInTutorial(bOn);
  return 0;
}

// The guide faery's course, on the faery window open at the call (none: nothing to steer).
int SetFaeryPositionScreen(MGGame*, int iX, int iY, float fSpeed, str sCallback) {
  // Of the three ways to steer the faery only this one takes a callback; with no faery window it
  // is dropped along with the move.
  if (MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance()) pFaery->SetPositionScreen(iX, iY, fSpeed, sCallback);
  return 0;
}

int SetFaeryPositionPoint(MGGame*, int iX, int iY, float fSpeed) {
  if (MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance()) pFaery->SetPositionPoint(iX, iY, fSpeed);
  return 0;
}

int SetFaeryPositionObject(MGGame*, str sName, float fSpeed) {
  if (MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance()) pFaery->SetPositionObject(sName, fSpeed);
  return 0;
}

int SetFaeryWait(MGGame*, bool bWait) {
  if (MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance()) pFaery->SetWait(bWait);
  return 0;
}

// The large centred message (already translated text).
int DisplayText(MGGame*, str sText) {
  MGBanquetAndEndQuestWindow* pWindow = MGBanquetAndEndQuestWindow::GetInstance();
  // A missing window is warned about but answers 0; a non-zero answer comes only from a failure
  // inside the window's own DisplayText, which is reported.
  if (!pWindow) {
    HX2D_WARNING("DisplayText: the banquet window is not open, the text is not shown");
    return 0;
  }
  return HX2D_REPORT(pWindow->DisplayText( sText ));
}

// The strings are what scripts and saves call, so changing one breaks them, while the C++
// functions can be renamed freely. Operations differing only in the panel method share a template:
// four names go through OnPanel and two through PanelCallback.
const MGLuaGlobal<> kGlobals[] = {
    {"DisplayHelpInformation", MGLuaInstanceMethod<&DisplayHelpInformation>},
    {"DisplayChoiceWindow", MGLuaInstanceMethod<&DisplayChoiceWindow>},
    {"HideInformation", MGLuaInstanceMethod<&OnPanel<&MGInformationWindow::HideInformation>>},
    {"InformationWindowAction", MGLuaInstanceMethod<&OnPanel<&MGInformationWindow::InformationWindowAction>>},
    {"InformationWindowNext", MGLuaInstanceMethod<&OnPanel<&MGInformationWindow::InformationWindowNext>>},
    {"InformationWindowSkip", MGLuaInstanceMethod<&OnPanel<&MGInformationWindow::InformationWindowSkip>>},
    {"InformationWindowCallback", MGLuaInstanceMethod<&PanelCallback<&MGInformationWindow::InformationWindowCallback>>},
    {"InformationWindowCallbackNo",
     MGLuaInstanceMethod<&PanelCallback<&MGInformationWindow::InformationWindowCallbackNo>>},
    {"InformationWindows", MGLuaInstanceMethod<&InformationWindows>},
    {"PushBackTask", MGLuaInstanceMethod<&PushBackTask>},
    {"PushFrontTask", MGLuaInstanceMethod<&PushFrontTask>},
    {"PopFrontTask", MGLuaInstanceMethod<&PopFrontTask>},
    {"PopElementTask", MGLuaInstanceMethod<&PopElementTask>},
    {"Tasklist", MGLuaInstanceMethod<&Tasklist>},
    {"DisplayPseudoTooltip", MGLuaInstanceMethod<&DisplayPseudoTooltip>},
    {"HidePseudoTooltip", MGLuaInstanceMethod<&HidePseudoTooltip>},
    {"HighlightButton", MGLuaInstanceMethod<&HighlightButton>},
    {"HighlightText", MGLuaInstanceMethod<&HighlightText>},
    {"SetTutorialState", MGLuaInstanceMethod<&SetTutorialState>},
    {"SetFaeryPositionScreen", MGLuaInstanceMethod<&SetFaeryPositionScreen>},
    {"SetFaeryPositionPoint", MGLuaInstanceMethod<&SetFaeryPositionPoint>},
    {"SetFaeryPositionObject", MGLuaInstanceMethod<&SetFaeryPositionObject>},
    {"SetFaeryWait", MGLuaInstanceMethod<&SetFaeryWait>},
    {"DisplayText", MGLuaInstanceMethod<&DisplayText>},
};

} // namespace

ErrorCodeID MGRegisterInterfaceGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
