#ifndef GAME_AI_ACTIONS_MGGATHER_H
#define GAME_AI_ACTIONS_MGGATHER_H

#include "game/ai/actions/MGAction.h"

class HX2DTimer;
class HX2DTimerDesc;

// A gathering's loaded and saved fields: the source (a name or a script alias), the food taken so far in this
// period, the multiplier of the villager's efficiency, and whether the villager gathers for its own meal.
struct MGGatherData {
  str m_sSource;
  float m_fFoodGathered = 0.f;
  float m_fGatherFactor = 0.f;
  bool m_bForEating = false;
};

class MGGatherDesc : public MGActionDesc, public MGGatherData {
 public:
  MGGatherDesc() = default;
  ~MGGatherDesc() override;
  MGGatherDesc(const MGGatherDesc&) = delete;
  MGGatherDesc& operator=(const MGGatherDesc&) = delete;
  ActionType GetType() const override { return ActionType::GATHER; }

  // Owned: the gathering period ("collectTime", "collectLeftTime"), seconds.
  HX2DTimerDesc* m_CollectTimer = nullptr;
};

// A villager taking food from a source for a timed period: registered as one of the source's users, it takes
// what the source gives each frame for its efficiency; when the period ends, the source is empty or a banquet
// needs the food, it carries what it took, for a deposit or a meal that follows.
class MGGather : public MGAction, protected MGGatherData {
 public:
  MGGather();
  ~MGGather() override;

  // The id must be of the gathering class (ERROR_WRONG_TYPE).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // A copy starts with nothing gathered.
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // The whole away period at once: the food of that time replaces what the villager carries.
  ErrorCodeID Simulate(float fDt) override;
  // A "Gather" block: the action's lines, then source, foodgathered, gather_factor, collectTime,
  // collectLeftTime, for_eating.
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID SetInProgress() override;
  // The villager carries what it gathered and leaves the source's users.
  ErrorCodeID SetDone() override;
  // The villager carries nothing and leaves the source's users.
  ErrorCodeID Cancel() override;
  // In progress (a loaded save): the villager is a user of the source again.
  ErrorCodeID RetrieveInProgressStatus() override;
  ActionType GetType() const override { return ActionType::GATHER; }
  bool IsFinished() override;
  // The source by its resolved name; null (reported) when there is none.
  MGSource* GetSource() override;
  // The label's text joined to the text of "gather_fruits" as the player's language joins a value.
  str GetLabel() override;

  const str& GetSourceName() const { return m_sSource; }
  float GetFoodGathered() const { return m_fFoodGathered; }
  float GetGatherFactor() const { return m_fGatherFactor; }
  bool IsForEating() const { return m_bForEating; }
  const HX2DTimer* GetCollectTimer() const { return m_pCollectTimer; }

  // Reads, after the engine's and the action's keys under a fresh name and id of the gathering class: source,
  // foodgathered, gather_factor, for_eating, collectTime, collectLeftTime (the length when absent).
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGGatherDesc* pDesc, const str& sDefaultSource,
                                 int iDefaultFoodGathered, float fDefaultCollectTime);

 protected:
  // The villager leaves the users of the source it was registered on and of the one its name gives now.
  ErrorCodeID LeaveSource();
  // A meal's gathering gives way while one or two villagers prepare a banquet that the reserve cannot pay yet.
  bool IsFoodNeededForBanquet() const;

  HX2DTimer* m_pCollectTimer = nullptr;  // owned
  // The source the villager is a user of, by id: a source that left the registry is not touched again.
  ObjectID m_uCurrentSourceID = INVALID_OBJECT_ID;
  bool m_bTraining = false;              // gathering at the nature training source
  float m_fXpBonusMill = 0.f;            // "mill_nature_xp": experience per frame while the mill fills
};

// A gathering built by a brain (automatic gathering, a meal), deleted when done. Null after a reported failure.
MGGather* CreateGather(float fGatherFactor, const str& sSourceName, float fCollectTime, const str& sLabel,
                       bool bForEating);

#endif // GAME_AI_ACTIONS_MGGATHER_H
