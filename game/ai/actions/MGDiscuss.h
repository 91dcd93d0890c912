#ifndef GAME_AI_ACTIONS_MGDISCUSS_H
#define GAME_AI_ACTIONS_MGDISCUSS_H

#include <cstddef>
#include <new>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"

// A conversation's loaded fields: the meeting point (map coordinates) and the chance, 0..1, that an answer is a
// laugh.
struct MGDiscussData {
  TVec2 m_vPosition;
  float m_fLaughPercentage = 0.1f;
};

class MGDiscussDesc : public MGActionDesc, public MGDiscussData {
 public:
  ActionType GetType() const override { return ActionType::DISCUSS; }

  // The length of the conversation in seconds. Held in place: a brain describes a conversation every time two
  // villagers meet.
  HX2DTimerDesc m_DiscussTimer;
};

// A conversation between two idle villagers paired by their brains. The one that found its partner walks to the
// meeting point and speaks first; from then on, each time one villager's speech or laugh ends, the other answers.
// Both gain moral while it lasts; it ends when its time is up and nobody is still speaking. A conversation is
// never saved: a loaded game starts its villagers waiting again.
class MGDiscuss : public MGAction, protected MGDiscussData {
 public:
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // Writes nothing.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // The villager reached the meeting point: starts the partner's side when this one began the conversation, the
  // first sound, and the timer.
  ErrorCodeID SetInProgress() override;
  ErrorCodeID SetDone() override;
  ErrorCodeID Cancel() override;
  ActionType GetType() const override { return ActionType::DISCUSS; }
  bool IsFinished() override;
  // The label, a blank and the partner's name.
  str GetLabel() override;

  const TVec2& GetDestination() const { return m_vPosition; }
  float GetLaughPercentage() const { return m_fLaughPercentage; }
  const HX2DTimer* GetTimer() const { return &m_DiscussTimer; }
  // This conversation's own speech or laugh of the owner is playing.
  bool IsTalkingFlag() const { return m_bTalking; }
  bool IsLaughingFlag() const { return m_bLaughing; }

  // Reads the action's keys under a fresh name and id of the class, then "destinationX" and "destinationY" (both
  // required: ERROR_MISSING_PARAMETER), the three timer keys and "laugh_percentage".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGDiscussDesc* pDesc);

 protected:
  HX2DTimer m_DiscussTimer;
  bool m_bTalking = false;
  bool m_bLaughing = false;
};

// A conversation a brain starts, deleted when done: its timer of fDiscussLength seconds waits, paused, for the
// villager to reach vMeetingPoint. Null after a reported failure.
MGDiscuss* CreateDiscuss(const str& sLabel, float fDiscussLength, float fLaughPercentage, const TVec2& vMeetingPoint);

#endif // GAME_AI_ACTIONS_MGDISCUSS_H
