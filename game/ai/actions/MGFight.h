#ifndef GAME_AI_ACTIONS_MGFIGHT_H
#define GAME_AI_ACTIONS_MGFIGHT_H

#include "game/ai/actions/MGMove.h"

class MGCharacter;

class MGFightDesc : public MGMoveDesc {
 public:
  ActionType GetType() const override { return ActionType::FIGHT; }
  str m_sAttackedCharacter;
};

// A spirit's walk to a point in front of a musician, where it stays draining the musician's moral until the
// musician gives way; then its brain scares the musician.
class MGFight : public MGMove {
 public:
  MGFight() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // Finds the fought villager by name (error 8).
  ErrorCodeID PostCreate() override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // A "Fight" block: the walk's lines, then "attacked_character".
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetDone() override;
  ErrorCodeID Cancel() override;
  ActionType GetType() const override { return ActionType::FIGHT; }
  bool IsFinished() override;

  MGCharacter* GetAttackedCharacter() const { return m_pAttackedCharacter; }
  void SetAttackedCharacter(MGCharacter* pCharacter) { m_pAttackedCharacter = pCharacter; }
  const str& GetAttackedCharacterName() const { return m_sAttackedCharacter; }
  // A villager that leaves the registry is no longer fought (the fight ends on arrival).
  void ForgetTarget(MGCharacter* pCharacter);

  // As MGMove's under a fresh name and id of the fight class, then "attacked_character".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGFightDesc* pDesc, const TVec2& vDestination);

 protected:
  const char* GetBlockName() const override { return "Fight"; }
  MGCharacter* m_pAttackedCharacter = nullptr;
  str m_sAttackedCharacter;
};

// A fight the brain makes itself against pCharacter, to vPoint, deleted when done. Null after a reported failure.
MGFight* CreateFight(MGCharacter* pCharacter, const str& sLabel, const TVec2& vPoint);

#endif // GAME_AI_ACTIONS_MGFIGHT_H
