#ifndef ENGINE_AI_HX2DACTION_H
#define ENGINE_AI_HX2DACTION_H

#include <cstdint>

#include "engine/core/HX2DObject.h"

// Where an action stands in its owner's queue. Saved as a number.
enum class ActionState : uint16_t {
  NONE = 0,         // not scheduled yet: the default of loaded actions
  IN_PROGRESS = 1,  // being performed
  DONE = 2,
  HIDDEN = 3,       // queued behind the action in progress
};

// The kinds of action the game builds on this base.
enum class ActionType : uint16_t {
  GATHER = 0,
  MOVE = 1,
  DEPOSIT = 2,
  FIX = 3,
  IMPOSSIBLE_ACTION = 4,
  FOLLOW = 5,
  DANCE = 6,
  EAT = 7,
  DISCUSS = 8,
  ANIM = 9,
  ATTACK = 10,
  INSPECT = 11,
  DEPOSIT_OBJECT = 12,
  MUSIC = 13,
  SOW = 14,
  CLEAN = 15,
  SWEEP = 16,
  FLEE = 17,
  FIGHT = 18,
};

// An action's loaded and saved fields: its state and the global Lua functions it calls on its transitions (an
// empty name means no call).
struct HX2DActionData {
  ActionState m_eState = ActionState::NONE;
  str m_sCallbackInProgress;
  str m_sCallbackDone;
  str m_sCallbackHidden;
  str m_sCallbackUpdate;
  str m_sCallbackCancel;
  str m_sCallbackRetrieveInProgressStatus;
};

class HX2DActionDesc : public HX2DObjectDesc, public HX2DActionData {
 public:
  virtual ActionType GetType() const = 0;
};

// Something a creature does, as a small state machine whose transitions call the global Lua functions named in its
// description, so that level scripts can follow it. Every callback but the hidden one receives the owner's name and
// must return a boolean: a callback that fails is ERROR_BAD_FUNCTION_NAME, a non-boolean result
// ERROR_UNEXPECTED_TYPE, false ERROR_SCRIPT; the operation then gives 1, its state change made. A callback whose name
// holds no function of the scripts (a save's, after a data update renamed the function) is dropped as it comes due,
// with a warning (KeepsCallback), and the action goes on without it. Actions are registered without updates; their
// owner's brain drives, saves and unregisters them.
class HX2DAction : public HX2DObject, protected HX2DActionData {
 public:
  HX2DAction() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // callback_update with the frame time in milliseconds, then the owner's name.
  ErrorCodeID Update(float fDt) override;
  // The state and the six callback names; no name line (the owner's block names the action).
  ErrorCodeID Save(HX2DFile* pFile) override;

  // State IN_PROGRESS, then callback_inprogress (owner's name).
  virtual ErrorCodeID SetInProgress();
  // State DONE, then callback_done (owner's name).
  virtual ErrorCodeID SetDone();
  // State HIDDEN, then callback_hidden (no argument, result ignored).
  virtual ErrorCodeID SetHidden();
  virtual ActionType GetType() const = 0;
  virtual bool IsFinished() = 0;
  // ERROR_NULL_POINTER when the action has no owner.
  virtual ErrorCodeID ValidateDatas();
  // callback_cancel (owner's name); the state stays.
  virtual ErrorCodeID Cancel();
  // After loading: callback_retrieve_inprogress (owner's name), only for an action in progress.
  virtual ErrorCodeID RetrieveInProgressStatus();
  // Where the owner should go next; moving actions override it, the others leave vOut as it is.
  virtual void GetNextPosition(TVec2& vOut) {}

  ActionState GetState() const { return m_eState; }
  HX2DObject* GetOwner() const { return m_pOwner; }
  void SetOwner(HX2DObject* pOwner) { m_pOwner = pOwner; }

  // Reads "state" (number, defaultState) and the six callback names (default "").
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DActionDesc* pDesc, const ActionState& defaultState);

 protected:
  // Whether the callback held in sCallback (saved under sKey) can be called as it comes due. One whose name holds no
  // function of the scripts could never run: a warning names the action, its owner and the callback, the name is
  // forgotten (and not saved again), and false.
  bool KeepsCallback(str& sCallback, const char* sKey);

  HX2DObject* m_pOwner = nullptr;
};

#endif // ENGINE_AI_HX2DACTION_H
