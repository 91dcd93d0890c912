#ifndef GAME_AI_ACTIONS_MGNOTPATHMOVE_H
#define GAME_AI_ACTIONS_MGNOTPATHMOVE_H

#include "game/ai/actions/MGMove.h"

class MGNotPathMoveDesc : public MGActionDesc, public MGMoveData {
 public:
  ActionType GetType() const override { return ActionType::MOVE; }
};

// A walk in a straight line to its destination, across walls and unwalkable ground (a bee's flight): its path is
// the destination alone. Ends, like every walk, with the owner exactly on the destination.
class MGNotPathMove : public MGAction, protected MGMoveData {
 public:
  MGNotPathMove() = default;

  // The id must be of the straight walk's class (error 17).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // A "NotPathMove" block.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::MOVE; }
  bool IsFinished() override;
  ErrorCodeID RetrieveInProgressStatus() override;
  void GetNextPosition(TVec2& vOut) override;
  str GetLabel() override;

  const TVec2& GetDestination() const { return m_vDestination; }

  // As MGMove's, under a fresh name and id of the straight walk's class.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGNotPathMoveDesc* pDesc, const TVec2& vDestination);

 protected:
  // Set once the flight is under way: until then the owner stays where it is.
  bool m_bUnderWay = false;
};

#endif // GAME_AI_ACTIONS_MGNOTPATHMOVE_H
