#ifndef GAME_QUESTS_MGEVENT_H
#define GAME_QUESTS_MGEVENT_H

#include <memory>
#include <vector>

#include "engine/core/HX2DObject.h"

class HX2DFile;
class HX2DTimer;
class TLuaTable;

// What an "Event" table gives; a save keeps m_bActive and m_bCanStart (and the timer, apart).
struct MGEventData {
  str m_sCallbackBegin;  // run as the event starts (boolean result)
  str m_sCallbackEnd;    // run as an active event ends (boolean result)
  bool m_bCanStart = true;
  bool m_bActive = false;
  int m_iDelay = 0;     // cooldown, seconds
  int m_iDuration = 0;  // active time, seconds
  bool m_bCanBeTriggeredMultipleTimes = true;
  float m_fRandomWeight = 1.f;
};

class MGEventDesc : public HX2DObjectDesc, public MGEventData {
 public:
  std::vector<str> m_vPrerequisites;
};

// A random event the scheduler (MGEventManager) offers the player through the event dialog: pickable, then, once
// accepted, active for its duration (its begin and end callbacks bracket it), then cooling down for its delay; a
// refused event cools down for its delay and its duration. A one-shot event is never pickable again after its
// first use. One timer serves both the duration and the cooldown.
class MGEvent : public HX2DObject, protected MGEventData {
 public:
  MGEvent();
  ~MGEvent() override;

  // Reads the event's keys and its "prerequisites" list. Never fails.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGEventDesc* pDesc);
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // The level is loaded: a prerequisite that names nothing is said once.
  ErrorCodeID PostCreate() override;
  // The timer counts down fDt milliseconds; an active event whose time is up ends (SetAsUsed, then its end
  // callback), a cooldown that is over makes the event pickable again (unless it is a one-shot).
  ErrorCodeID Update(float fDt) override;
  // The time spent away: the same steps.
  ErrorCodeID Simulate(float fDt) override;
  // The name and id lines; with a timer "timer_length" and "timer_time_left"; then "active" and "can_start".
  ErrorCodeID Save(HX2DFile* pFile) override;
  // A saved game's state: active and can_start; with both timer keys, an active event starts again (its begin
  // callback reapplies what it does) and takes the saved time, a cooling one only takes its timer back.
  ErrorCodeID ApplySavedState(const TLuaTable* pTable);

  // Accepted: runs for its duration (the begin callback runs). 1 after a reported failure of the callback.
  ErrorCodeID Start();
  // Ended or refused: the cooldown starts.
  void SetAsUsed();
  // The begin callback, when there is one; false from it is ERROR_SCRIPT.
  ErrorCodeID Retrieve();
  // A new running timer of that length and time left (seconds; what could never run out counts 0).
  void SetTimer(float fLength, float fTimeLeft);
  bool ArePrerequisitesCompleted() const;
  // Queues the event dialog ("scripts/eventdialog.lua") with the event's texts.
  ErrorCodeID DisplayDialog();

  // Pickable by the scheduler now.
  bool IsCandidate() const { return !m_bActive && m_bCanStart && ArePrerequisitesCompleted(); }
  bool IsActive() const { return m_bActive; }
  bool CanStart() const { return m_bCanStart; }
  float GetRandomWeight() const { return m_fRandomWeight; }
  const HX2DTimer* GetTimer() const { return m_pTimer.get(); }

 private:
  std::unique_ptr<HX2DTimer> m_pTimer;  // the duration while active, the cooldown afterwards
  std::vector<str> m_vPrerequisites;
};

#endif // GAME_QUESTS_MGEVENT_H
