#include "game/script/MGBindInterface.h"

#include <memory>

#include "engine/core/HX2DError.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaGlobals.h"
#include "game/ui/MGInformationWindow.h"
#include "game/ui/MGInterfaceHighlight.h"
#include "game/ui/MGPseudoTooltip.h"
#include "game/ui/MGTaskList.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The information panel.
int DisplayHelpInformation(MGGame*, str sText, str sImage, str sQuestName, int iFaerieGain, str sCallback, bool bSave) {
  MGSettings* pSettings = MGSettings::GetInstance();
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  if (!pPanel || !pSettings || !pSettings->GetTutoOn()) return 0;
  return HX2D_REPORT(pPanel->DisplayInformation( sText, sImage, sQuestName, iFaerieGain, sCallback, bSave ));
}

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

template <ErrorCodeID (MGInformationWindow::*pfnCallback)()>
int PanelCallback(MGGame*) {
  MGInformationWindow* pPanel = MGInformationWindow::GetInstance();
  return pPanel ? (pPanel->*pfnCallback)() : 0;
}

// The task list.
int PushBackTask(MGGame*, str sText, str sId) {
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
  if (!pList) {
    HX2D_WARNING("A saved task list was read while the game's layout has no task list: its tasks are dropped");
    return 0;
  }
  return pList->ReadTaskList(pTable);
}

// The pseudo tooltip.
int DisplayPseudoTooltip(MGGame*, str sText, int iX, int iY, float fDuration, bool bTranslate) {
  if (MGPseudoTooltip* pTooltip = MGPseudoTooltip::GetInstance()) pTooltip->Display(sText, iX, iY, fDuration, bTranslate);
  return 0;
}

int HidePseudoTooltip(MGGame*) {
  if (MGPseudoTooltip* pTooltip = MGPseudoTooltip::GetInstance()) pTooltip->Hide();
  return 0;
}

// The highlights of any open window's widgets.
int HighlightButton(MGGame*, str sWindow, bool bLoop) { return MGHighlightButtonNamed(sWindow, bLoop); }

int HighlightText(MGGame*, str sWindow, float fDuration) { return MGHighlightTextNamed(sWindow, fDuration); }

// While the game is in its tutorial the periodic autosave waits.
int SetTutorialState(MGGame* pGame, bool bOn) {
  pGame->SetInTutorial(bOn);
  return 0;
}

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
};

} // namespace

ErrorCodeID MGRegisterInterfaceGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
