#ifndef GAME_AI_ACTIONS_MGEAT_H
#define GAME_AI_ACTIONS_MGEAT_H

#include "game/ai/actions/MGAction.h"

// A meal's loaded and saved fields: where the villager eats ((-10000, -10000): not chosen yet) and the food eaten
// per second.
struct MGEatData {
  TVec2 m_vDestination = TVec2(-10000.f, -10000.f);
  float m_fEatFactor = 0.f;
};

class MGEatDesc : public MGActionDesc, public MGEatData {
 public:
  ActionType GetType() const override { return ActionType::EAT; }
};

// A villager's meal: at its eating point it turns the food it carries into fullness and gains moral, until it
// carries nothing more.
class MGEat : public MGAction, protected MGEatData {
 public:
  MGEat() = default;

  // The id must be of the meal class (ERROR_WRONG_TYPE).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // An "Eat" block: the action's lines, eat_factor, destinationX, destinationY.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // The eating point is forgotten: the next meal draws another.
  ErrorCodeID SetDone() override;
  ErrorCodeID Cancel() override;
  ActionType GetType() const override { return ActionType::EAT; }
  // When the villager carries nothing; an owner that is no villager never finishes.
  bool IsFinished() override;
  // The label's text joined to the villager's fullness as the player's language joins a value ("Eating: 15").
  str GetLabel() override;

  // The eating point, drawn on the walkable area within 150 of the owner the first time it is asked.
  TVec2 GetEatPoint();
  float GetEatFactor() const { return m_fEatFactor; }
  bool HasEatPoint() const;

  // Reads, after the engine's and the action's keys under a fresh name and id of the meal class: eat_factor (1),
  // destinationX, destinationY; the callbacks default to "PlayEatSound" and "KillEatSound".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGEatDesc* pDesc);
};

// A meal built by a brain, deleted when done. Null after a reported failure.
MGEat* CreateEat(float fEatFactor);

#endif // GAME_AI_ACTIONS_MGEAT_H
