#ifndef GAME_AI_ACTIONS_MGIMPOSSIBLEACTION_H
#define GAME_AI_ACTIONS_MGIMPOSSIBLEACTION_H

#include "game/ai/actions/MGAction.h"

class MGImpossibleActionDesc : public MGActionDesc {
 public:
  ActionType GetType() const override { return ActionType::IMPOSSIBLE_ACTION; }
};

// A villager's answer when the player drops it on something it cannot use: the kind's refusal sound while its
// refusal animation plays, and a HUD text that says why. Never saved, and built only by the objects that refuse
// (with the next free name and id of its class), so its label, when set, is already the text to show.
class MGImpossibleAction : public MGAction {
 public:
  MGImpossibleAction() = default;

  // The id must be of the impossible action's class (error 17).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Save(HX2DFile* pFile) override { return 0; }
  // Plays "sounds/characters/<kind>/" + the Lua global "sound_impossible_action", owned by the game.
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::IMPOSSIBLE_ACTION; }
  // When the villager's animation has stopped; an owner that is no villager never finishes.
  bool IsFinished() override;
  // Nothing to undo and no callback to run.
  ErrorCodeID Cancel() override { return 0; }
  // Makes the HUD's action text blink, then the label as it is, or the text of "impossible_action".
  str GetLabel() override;
};

#endif // GAME_AI_ACTIONS_MGIMPOSSIBLEACTION_H
