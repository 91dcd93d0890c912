#ifndef GAME_AI_ACTIONS_MGDEPOSITOBJECT_H
#define GAME_AI_ACTIONS_MGDEPOSITOBJECT_H

#include "game/ai/actions/MGAction.h"

// Where the carried object is put down (map coordinates).
struct MGDepositObjectData {
  TVec2 m_vDepositPosition;
};

class MGDepositObjectDesc : public MGActionDesc, public MGDepositObjectData {
 public:
  ActionType GetType() const override { return ActionType::DEPOSIT_OBJECT; }
};

// The end of a collection errand: at the deposit point (the brain walks the villager there first) the villager
// plays its deposit animation and hands the object it carries over to the village's collection.
class MGDepositObject : public MGAction, protected MGDepositObjectData {
 public:
  MGDepositObject() = default;

  // The deposit point is pulled onto the walkable area; the id must be of the deposit's class (error 17).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // A "DepositObject" block: the action's lines, then depositx and deposity written between quotes.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  // Then the hand-over, once; a villager that carries nothing hands nothing over.
  ErrorCodeID SetDone() override;
  ActionType GetType() const override { return ActionType::DEPOSIT_OBJECT; }
  // When the villager's deposit animation has stopped; an owner that is no villager never finishes.
  bool IsFinished() override;

  const TVec2& GetDepositPosition() const { return m_vDepositPosition; }

  // Reads "depositx" and "deposity" (0) after the engine's and the action's keys, under a fresh name and id of the
  // deposit's class.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGDepositObjectDesc* pDesc);
};

#endif // GAME_AI_ACTIONS_MGDEPOSITOBJECT_H
