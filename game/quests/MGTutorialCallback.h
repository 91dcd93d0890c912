#ifndef GAME_QUESTS_MGTUTORIALCALLBACK_H
#define GAME_QUESTS_MGTUTORIALCALLBACK_H

#include <vector>

#include "engine/core/HX2DObject.h"

class HX2DFile;
class TLuaTable;

// What a "TutorialCallback" table gives; a save keeps only m_bDone.
struct MGTutorialCallbackData {
  bool m_bDone = false;
  bool m_bValidateWhenTutoOff = true;  // with the tutorial off, marked done without showing
  bool m_bHasNextAction = false;       // the text has a second page
  bool m_bFaeryWindow = false;         // the text goes to the information panel, not to a dialog
  str m_sCallbackBegin;                // run as the step shows
  str m_sCallbackEnd;                  // handed to the panel or the dialog, which run it as the player ends it
  bool m_bUseCheckbox = true;          // the dialog offers "do not show again"
  bool m_bMoveCamera = true;           // the view goes to the object the step is about
  bool m_bLinear = false;              // a step of the linear tutorial: shows even with the tutorial off
  bool m_bIgnoreOther = false;         // not held back by other tutorial messages
};

class MGTutorialCallbackDesc : public HX2DObjectDesc, public MGTutorialCallbackData {
 public:
  std::vector<str> m_vPrerequisites;  // steps that must be done first
};

// One step of the tutorial: a text the faery tells once, in the information panel or in the tutorial dialog
// ("scripts/tutodialog.lua"), when the game raises the step by name (MGTutorial). It shows only when the tutorial
// is on (or the step is linear) and no other tutorial message holds it back, and it is done from then on.
class MGTutorialCallback : public HX2DObject, protected MGTutorialCallbackData {
 public:
  // Reads the step's keys and its "prerequisites" list. Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGTutorialCallbackDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The level is loaded: a prerequisite that names no step is said once.
  ErrorCodeID PostCreate() override;
  // The name and id lines, then "done = true,\n" or "done = false,\n".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // A saved game's state: "done", when the block has it.
  void ApplySavedState(const TLuaTable* pTable);

  // Shows the step when it may show now (see the class comment); validates it silently when it may not and the
  // tutorial is off. sArgument names the object the view goes to ("" for none). 1 after a reported failure of
  // its begin callback (the game window then stops), else 0.
  ErrorCodeID Trigger(const str& sArgument);
  // Every prerequisite done and, unless linear or ignore_other, no tutorial dialog open and no tutorial message on
  // the panel.
  bool ArePrerequisitesCompleted() const;

  bool IsDone() const { return m_bDone; }
  void SetDone(bool bDone) { m_bDone = bDone; }
  bool IsLinear() const { return m_bLinear; }
  const std::vector<str>& GetPrerequisites() const { return m_vPrerequisites; }

 private:
  // The text in the panel, or the dialog queued for the scripts.
  ErrorCodeID Show();

  std::vector<str> m_vPrerequisites;
};

#endif // GAME_QUESTS_MGTUTORIALCALLBACK_H
