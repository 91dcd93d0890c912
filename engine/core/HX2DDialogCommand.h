#ifndef ENGINE_CORE_HX2DDIALOGCOMMAND_H
#define ENGINE_CORE_HX2DDIALOGCOMMAND_H

#include <utility>
#include <vector>

#include "sdk/core/Types.h"

// One field of a dialog the program queues for the scripts: a key and either a text or a flag. Texts reach Lua as
// quoted literals, flags as true or false: nothing the data holds is ever pasted into the code that runs.
struct HX2DDialogField {
  HX2DDialogField(str sKey, str sText) : m_sKey(std::move(sKey)), m_sText(std::move(sText)) {}
  HX2DDialogField(str sKey, const char* sText) : m_sKey(std::move(sKey)), m_sText(sText ? sText : "") {}
  HX2DDialogField(str sKey, bool bFlag) : m_sKey(std::move(sKey)), m_bIsFlag(true), m_bFlag(bFlag) {}

  str m_sKey;
  str m_sText;
  bool m_bIsFlag = false;
  bool m_bFlag = false;
};

// The Lua chunk that puts a call of DisplayDialog{ sDialogScript, key = value, ... } at the back of the scripts'
// command queue ("gCommandQueue", made when missing): the scripts' main loop opens the dialog on its next frame.
// Every program-raised dialog (the error box, the events, the tutorial steps, the shop's objects) is built here.
str HX2DDialogCommand(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields);

// Runs that chunk in the window manager's script. False when there is no script or the chunk failed (the script
// layer has reported why).
bool HX2DQueueDialog(const str& sDialogScript, const std::vector<HX2DDialogField>& vFields);

#endif // ENGINE_CORE_HX2DDIALOGCOMMAND_H
