#ifndef GAME_AI_ACTIONS_MGFLEE_H
#define GAME_AI_ACTIONS_MGFLEE_H

#include "game/ai/actions/MGMove.h"

class MGFleeDesc : public MGMoveDesc {
 public:
  ActionType GetType() const override { return ActionType::FLEE; }
};

// The run of a frightened villager: a walk like any other, under a class and a type of its own (the villager runs
// at its flee speed and plays its flee animations while its queue holds one).
class MGFlee : public MGMove {
 public:
  MGFlee() = default;

  ActionType GetType() const override { return ActionType::FLEE; }

  // As MGMove's, under a fresh name and id of the flee class.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFleeDesc* pDesc, const TVec2& vDestination);

 protected:
  const char* GetBlockName() const override { return "Flee"; }
};

// A run the brain makes itself, deleted when done, with sLabel as its label. Null after a reported failure.
MGFlee* CreateFlee(const str& sLabel, const TVec2& vDestination);

#endif // GAME_AI_ACTIONS_MGFLEE_H
