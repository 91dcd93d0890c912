#ifndef GAME_AI_ACTIONS_MGDANCE_H
#define GAME_AI_ACTIONS_MGDANCE_H

#include "game/ai/actions/MGAction.h"

class HX2DTimer;
class HX2DTimerDesc;

// A dance's loaded and saved fields: the object danced on (a source's name), the dancing spot (map coordinates)
// and the factor on the dancer's work efficiency at which the object's stock goes down.
struct MGDanceData {
  str m_sSourceName;
  TVec2 m_vDestination;
  float m_fDanceFactor = 0.f;
};

class MGDanceDesc : public MGActionDesc, public MGDanceData {
 public:
  MGDanceDesc();
  ~MGDanceDesc() override;
  MGDanceDesc(const MGDanceDesc&) = delete;
  MGDanceDesc& operator=(const MGDanceDesc&) = delete;
  ActionType GetType() const override { return ActionType::DANCE; }

  // Owned; the length of the dance in seconds, and whether it was running.
  HX2DTimerDesc* m_DanceTimer = nullptr;
};

// A villager dancing at a spot drawn around an object (the dance of a banquet), working it down like the other
// work actions. Nothing in the action starts its timer: the villager's own update does, when it switches to the
// dance animation, so a dancer still walking to its spot does not use up its dance.
class MGDance : public MGAction, protected MGDanceData {
 public:
  MGDance();
  ~MGDance() override;

  // The spot is drawn anew around the object and the timer goes back to its full length, paused.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Simulate(float fDt) override;
  // A "Dance" block.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::DANCE; }
  bool IsFinished() override;
  MGSource* GetSource() override { return m_pSource; }

  const TVec2& GetDestination() const { return m_vDestination; }
  float GetDanceFactor() const { return m_fDanceFactor; }
  const HX2DTimer* GetDanceTimer() const { return m_pDanceTimer; }
  // The villager started dancing: the dance's time runs.
  void StartDanceTimer();

  // Reads the action's keys under a fresh name and id of the class, then "interaction" (required: error 4),
  // "dance_factor", "danceTime", "danceLeftTime", "dancing", "destinationX" and "destinationY".
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGDanceDesc* pDesc);

 protected:
  MGSource* m_pSource = nullptr;
  HX2DTimer* m_pDanceTimer = nullptr;  // owned
};

#endif // GAME_AI_ACTIONS_MGDANCE_H
