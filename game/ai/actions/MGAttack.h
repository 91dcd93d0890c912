#ifndef GAME_AI_ACTIONS_MGATTACK_H
#define GAME_AI_ACTIONS_MGATTACK_H

#include <list>

#include "game/ai/actions/MGAction.h"

class MGCharacter;

// An attack's loaded and saved fields: the squared distance at which the spirit stops approaching, and the name of
// the villager it chases (read only to find it after loading).
struct MGAttackData {
  float m_fSquaredAttackDistance = 0.f;
  str m_sFollowedObject;
};

class MGAttackDesc : public MGActionDesc, public MGAttackData {
 public:
  ActionType GetType() const override { return ActionType::ATTACK; }
  MGCharacter* m_pTarget = nullptr;
};

// A spirit chasing one villager around its zone: the path to the villager is planned again at most every 200 ms
// while it moves, and every frame the spirit's brain drains the villager's moral. It ends when the villager leaves
// the zone or its moral reaches its fleeing limit; then the brain scares it.
class MGAttack : public MGAction, protected MGAttackData {
 public:
  MGAttack() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Finds the target by name: it must be a villager (error 8).
  ErrorCodeID PostCreate() override;
  ErrorCodeID Update(float fDt) override;
  // An "Attack" block.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  ErrorCodeID SetDone() override;
  ErrorCodeID Cancel() override;
  ErrorCodeID RetrieveInProgressStatus() override;
  ActionType GetType() const override { return ActionType::ATTACK; }
  bool IsFinished() override;
  void GetNextPosition(TVec2& vOut) override;

  MGCharacter* GetTarget() const { return m_pTarget; }
  const TVec2& GetTargetPosition() const { return m_vTargetPosition; }
  float GetSquaredAttackDistance() const { return m_fSquaredAttackDistance; }
  const std::list<TVec2>& GetWaypoints() const { return m_lWaypoints; }
  // A villager that leaves the registry is no longer chased (the attack is then finished).
  void ForgetTarget(MGCharacter* pCharacter);

  // Reads the engine's and the action's keys under a fresh name and id of the attack class, then
  // "squared_attack_distance" and "followed_object".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGAttackDesc* pDesc);

 protected:
  TVec2 m_vTargetPosition;
  MGCharacter* m_pTarget = nullptr;
  float m_fPathClock = 0.f;
  std::list<TVec2> m_lWaypoints;
};

// An attack the brain makes itself on pTarget, deleted when done. Null after a reported failure.
MGAttack* CreateAttack(MGCharacter* pTarget, float fSquaredAttackDistance);

#endif // GAME_AI_ACTIONS_MGATTACK_H
