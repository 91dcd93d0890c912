#ifndef GAME_QUESTS_MGIQUESTINTERFACE_H
#define GAME_QUESTS_MGIQUESTINTERFACE_H

#include <utility>
#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "sdk/core/Types.h"

// What the quests show the player, through the windows that sit above them: the information panel's two kinds of
// message, the bottom HUD's interface effects and help text, the pseudo tooltip, the highlight of an interface
// button, a task of the task list and a dialog queued for the scripts' main loop. The interface windows install their own implementation
// on the game (MGGame::SetQuestInterface); until then this default shows nothing and changes nothing, so quests
// work the same with or without a screen.
class MGIQuestInterface {
 public:
  virtual ~MGIQuestInterface() = default;

  // A message of the information panel: the string-table key of its text, its picture, the quest or quest element
  // it is about, the faerie it brought (0: none), the Lua function its button runs ("" for none) and whether the
  // save game keeps it.
  virtual ErrorCodeID DisplayInformation(const str& sTextKey, const str& sImage, const str& sQuestName,
                                         int iFeerieGain, const str& sCallback, bool bSave) {
    return 0;
  }
  // The same with a button that brings the view onto vViewPoint; sCallback ("" for none) runs when it is pressed.
  virtual ErrorCodeID DisplayButtonInformation(const str& sTextKey, const str& sImage, const TVec2& vViewPoint,
                                               const str& sElementName, int iFeerieGain, const str& sCallback) {
    return 0;
  }
  // An interface effect on the bottom HUD, offset in pixels from the HUD's centre.
  virtual ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iX, int iY) { return 0; }
  // The bottom HUD's help line, an already translated text.
  virtual void SetHelpText(const str& sText) {}
  // The pseudo tooltip at (iX, iY) on screen for fDuration seconds; bTranslate: sText is a string-table key.
  virtual void DisplayPseudoTooltip(const str& sText, int iX, int iY, float fDuration, bool bTranslate) {}
  // Makes the interface button sButton blink, once or until stopped.
  virtual ErrorCodeID HighlightButton(const str& sButton, bool bLoop) { return 0; }
  // Adds a task to the player's task list unless one of the id sId is listed; the list keeps lower priorities first.
  virtual void PushTask(const str& sText, const str& sId, float fPriority) {}
  // Queues a dialog for the scripts' main loop ("gCommandQueue"): the layout script sDialogScript opened with
  // its fields, each a key and a string value (quoted by the implementation, never pasted into code).
  virtual ErrorCodeID QueueDialog(const str& sDialogScript, const std::vector<std::pair<str, str>>& vFields) {
    return 0;
  }

  // The game's interface, or the silent default without a game or before the windows installed theirs.
  static MGIQuestInterface& Get();
};

#endif // GAME_QUESTS_MGIQUESTINTERFACE_H
