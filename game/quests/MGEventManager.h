#ifndef GAME_QUESTS_MGEVENTMANAGER_H
#define GAME_QUESTS_MGEVENTMANAGER_H

#include <memory>
#include <vector>

#include "game/core/MGGameHooks.h"
#include "sdk/core/Types.h"

class HX2DTimer;
class MGEvent;
class TLuaTable;

// What the "EventManager" table gives: four numbers the scheduler cannot run without (-1: missing).
struct MGEventManagerDesc {
  int m_iMinimumApparitionDelay = -1;    // seconds between two events, at least
  int m_iMaximumApparitionDelay = -1;    // and at most
  int m_iTimeByMaximumApparitions = -1;  // the counting window, seconds
  int m_iMaximumApparitions = -1;        // events per window
  int m_iEventsTriggered = 0;
};

// The scheduler of the random events (MGEvent) of a game, which owns it: after a random delay it picks an event
// that may start, by weight, and queues its dialog; at most so many events in each counting window (at the cap the
// delay waits at 0 and the event comes on the first frame of the next window). Both timers stand still through the
// linear tutorial. Until the level configures it ("EventManager" table) it offers nothing.
class MGEventManager : public MGIEventManager {
 public:
  MGEventManager();
  ~MGEventManager() override;

  // Reads the four numbers (ERROR_MISSING_PARAMETER for each missing one) and "eventstriggered".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGEventManagerDesc* pDesc);
  // Takes the numbers and starts both timers: the delay a random whole number of seconds between the minimum and
  // the maximum, the window its length. A description with a number missing leaves the scheduler off.
  ErrorCodeID Create(const MGEventManagerDesc& desc);
  bool IsConfigured() const { return m_pApparitionTimer && m_pMaximumApparitionTimer; }

  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Simulate(float fDt) override;
  // The weighted pick among the events that may start (in id order); a new random delay in every case.
  ErrorCodeID TriggerEvent(bool bSilent) override;
  str GetLastTriggeredEventName() const override { return m_sLastEvent; }
  ErrorCodeID StartLastTriggeredEvent() override;
  // The four timer lines and "eventstriggered" (only the count for a scheduler the level left off).
  ErrorCodeID Save(HX2DFile* pFile) override;
  // A saved game's state: the count and both timers, each when the block has it.
  void ApplySavedState(const TLuaTable* pTable);
  // A new running timer of that length and time left (seconds).
  void SetApparitionTimer(float fLength, float fTimeLeft);
  void SetMaximumApparitionTimer(float fLength, float fTimeLeft);

  int GetEventsTriggered() const { return m_iEventsTriggered; }
  const HX2DTimer* GetApparitionTimer() const { return m_pApparitionTimer.get(); }
  const HX2DTimer* GetMaximumApparitionTimer() const { return m_pMaximumApparitionTimer.get(); }

 private:
  static void SetTimer(std::unique_ptr<HX2DTimer>& pTimer, float fLength, float fTimeLeft);
  // A random whole number of seconds between the two delays.
  float DrawDelay() const;

  std::unique_ptr<HX2DTimer> m_pApparitionTimer;         // until the next event
  std::unique_ptr<HX2DTimer> m_pMaximumApparitionTimer;  // the counting window
  int m_iMinimumApparitionDelay = 0;
  int m_iMaximumApparitionDelay = 0;
  int m_iTimeByMaximumApparitions = 0;
  int m_iMaximumApparitions = 0;
  int m_iEventsTriggered = 0;
  str m_sLastEvent;
  // Working space of the pick, kept so that a pick allocates nothing once grown.
  std::vector<MGEvent*> m_vCandidates;
};

#endif // GAME_QUESTS_MGEVENTMANAGER_H
