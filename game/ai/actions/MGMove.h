#ifndef GAME_AI_ACTIONS_MGMOVE_H
#define GAME_AI_ACTIONS_MGMOVE_H

#include <list>

#include "engine/core/HX2DClass.h"
#include "game/ai/actions/MGAction.h"

// A walk's loaded and saved fields: where it ends (map coordinates) and the string-table key of the place, shown
// by the HUD.
struct MGMoveData {
  TVec2 m_vDestination;
  str m_sLocation;
};

class MGMoveDesc : public MGActionDesc, public MGMoveData {
 public:
  ActionType GetType() const override { return ActionType::MOVE; }
};

// A walk along a path planned in the walkable-area graph. Planning happens when the walk starts, or at its first step
// for a walk a loaded game resumes and one begun while the village loads (the level lays again the ground its game
// had opened only at the first frame); each frame the owner asks GetNextPosition and steps toward it at its own
// speed (StepOwner), and the walk is over when the owner stands exactly on the destination, the last point of the
// path.
class MGMove : public MGAction, protected MGMoveData {
 public:
  MGMove() = default;
  // Its path goes back to the graph, for the next one looked up.
  ~MGMove() override;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // A "Move" block (MGFlee writes "Flee"); the location only for a walk a brain made itself.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::MOVE; }
  bool IsFinished() override;
  // A walk resumed in progress (from a save) plans its path at its first step, once the level is whole again.
  ErrorCodeID RetrieveInProgressStatus() override;
  // A walk that waits for its first step to plan its path plans it now, on what the owner stands on; false, nothing
  // reported and the walk still waiting, when no way leads from there to its destination. True for any other walk.
  bool PlanFirstStep();
  void GetNextPosition(TVec2& vOut) override;
  str GetLabel() override;

  const TVec2& GetDestination() const { return m_vDestination; }
  const str& GetLocation() const { return m_sLocation; }
  const std::list<TVec2>& GetWaypoints() const { return m_lWaypoints; }

  // Reads the engine's and the action's keys, then "destinationX", "destinationY" (default vDestination) and
  // "location".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGMoveDesc* pDesc, const TVec2& vDestination);

  // The HUD text of a walk with that label key and location key (also the straight walk's); the place is named as
  // it reads in a sentence.
  static str GetWalkLabel(MGAction* pAction, const str& sLabel, const str& sLocation);
  // A walk's save block: its name, the action's lines, the destination, the location (only for a walk a brain
  // made: one from a script is saved without it), the walk's own kind's text line when it has one, the closing
  // brace.
  static ErrorCodeID SaveWalk(HX2DFile* pFile, MGAction* pAction, const char* sBlockName, const MGMoveData& data,
                              bool bKeepWhenDone, const char* sOwnKey = nullptr, const str& sOwnValue = str());
  // Reads the walk's own keys, after the engine's and the action's under a fresh name and id of classID.
  static ErrorCodeID LoadWalk(TLuaTable* pTable, MGActionDesc* pDesc, MGMoveData* pData, const TVec2& vDestination,
                              ClassID classID);

  // One frame of the walk of a walker whose running intention says where to go next (the move step of a villager,
  // a spirit or the dog): the direction becomes the unit vector toward the point; when one step of the walker's
  // speed x fDt reaches it, the walker stands exactly on it and stops (direction (0, 0)); otherwise it steps and,
  // with bSnap, is pulled onto the walkable area (a flyer such as the bee is not). Both placements update the
  // quadtree.
  static void StepOwner(MGAnimatedObject* pWalker, MGAction* pAction, float fDt, bool bSnap = true);

 protected:
  // The block name of the save ("Move", "Flee").
  virtual const char* GetBlockName() const { return "Move"; }
  // In progress: plans the path from the owner's position. An unreachable destination is ERROR_UNREACHABLE and leaves
  // the path as it was (empty for a new walk), so the owner stays where it is.
  ErrorCodeID PlanPath();
  std::list<TVec2> m_lWaypoints;
  bool m_bPathToPlan = false;
};

// A walk the brain makes itself, deleted when done: sName is the location (bIsLocation) or the label of the walk.
// Null after a reported failure.
MGMove* CreateMove(bool bIsLocation, const str& sName, const TVec2& vDestination);

#endif // GAME_AI_ACTIONS_MGMOVE_H
