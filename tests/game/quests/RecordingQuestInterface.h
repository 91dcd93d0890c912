/*
 * Stands in for the game's windows in the quest tests: calls become text lines that a test can
 * compare as plain strings. QuestTest installs one object of this class in SetUp and removes it in
 * TearDown, and its TakeCalls hands over m_vCalls and leaves it empty. Nothing is displayed and
 * the callbacks passed in are written down, not run. Methods that return an error code return 0,
 * so the calling code carries on as after a success.
 */
#ifndef TESTS_GAME_QUESTS_RECORDINGQUESTINTERFACE_H
#define TESTS_GAME_QUESTS_RECORDINGQUESTINTERFACE_H

#include <utility>
#include <vector>

#include "game/core/MGGameHooks.h"
#include "sdk/core/Types.h"

// Writes every call of the quests to the windows, in order, as one line each.
class RecordingQuestInterface : public MGIQuestInterface {
 public:
  ErrorCodeID DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName, int iFaerieGain,
                                 const str& sCallback, bool bSave) override {
    // The quotes keep an empty callback visible as ''. Only a true bSave leaves a mark, " saved"
    // at the end; false adds nothing.
    m_vCalls.push_back(lw::Format("info %s %s %s %d '%s'%s", sTextKey.c_str(), sImage.c_str(), sQuestName.c_str(),
                                  iFaerieGain, sCallback.c_str(), bSave ? " saved" : ""));
    return 0;
  }
  ErrorCodeID DisplayButtonInformation(const str& sTextKey, const str& sImage, const TVec2& vViewPoint,
                                       const str& sElementName, int iFaerieGain, const str& sCallback) override {
    // %g drops trailing zeros, so a view point of 512.5 and 384.0 reads (512.5, 384).
    m_vCalls.push_back(lw::Format("button %s %s (%g, %g) %s %d '%s'", sTextKey.c_str(), sImage.c_str(),
                                  vViewPoint.x, vViewPoint.y, sElementName.c_str(), iFaerieGain, sCallback.c_str()));
    return 0;
  }
  ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) override {
    m_vCalls.push_back(lw::Format("hudfx %s %d %d", sScriptFile.c_str(), iX, iY));
    return 0;
  }
  void SetHelpText(const str& sText) override { m_vCalls.push_back("help " + sText); }
  void DisplayPseudoTooltip(const str& sText, int iX, int iY, float fDuration, bool bTranslate) override {
    m_vCalls.push_back(lw::Format("tooltip %s %d %d %g %s", sText.c_str(), iX, iY, fDuration,
                                  bTranslate ? "true" : "false"));
  }
  void HidePseudoTooltipShowing(const str& sText) override { m_vCalls.push_back("hide tooltip " + sText); }
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override {
    // For example, the button "tome" without looping gives "highlight tome once".
    m_vCalls.push_back("highlight " + sButton + (bLoop ? " loop" : " once"));
    return 0;
  }
  ErrorCodeID DisplayTutoInformation(const str& sText, const str& sImage, const str& sCallback, bool bSave) override {
    // Unlike DisplayInformation, both values of bSave are written, as "saved" or "unsaved".
    m_vCalls.push_back(lw::Format("tuto %s %s '%s' %s", sText.c_str(), sImage.c_str(), sCallback.c_str(),
                                  bSave ? "saved" : "unsaved"));
    return 0;
  }
  // The script, then each field as key=value (flags as true or false).
  ErrorCodeID QueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields) override {
    str sLine = "dialog " + sDialogScript;
    for (const HX2DDialogField& field : vFields) {
      // A field with an empty text still appears, with nothing after its equals sign, as in
      // "callback= checkbox=true". Fields keep the order they were given in, so expected lines
      // depend on it.
      sLine += " " + field.m_sKey + "=" + (field.m_bIsFlag ? str(field.m_bFlag ? "true" : "false") : field.m_sText);
    }
    m_vCalls.push_back(sLine);
    return 0;
  }
  // The task list apart: the quests' own calls stay in one list.
  void PushTask(const str& sText, const str& sId, float fPriority) override {
    m_vTasks.push_back(lw::Format("task %s %s %g", sText.c_str(), sId.c_str(), fPriority));
  }

  std::vector<str> m_vCalls;
  // TakeCalls does not empty this list, so tasks add up over a whole test.
  std::vector<str> m_vTasks;
};

#endif // TESTS_GAME_QUESTS_RECORDINGQUESTINTERFACE_H
