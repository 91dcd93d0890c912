#ifndef GAME_AI_ACTIONS_MGTIMEDWORK_H
#define GAME_AI_ACTIONS_MGTIMEDWORK_H

#include "engine/core/HX2DClass.h"
#include "game/ai/actions/MGAction.h"

class HX2DTimer;
class HX2DTimerDesc;

// A timed work's loaded and saved fields: the source worked on (a name or a script alias) and the multiplier of
// the work rate.
struct MGTimedWorkData {
  str m_sInteraction;
  float m_fFixFactor = 0.f;
};

// The six timed works (fixing, inspecting, playing music, sowing, cleaning, sweeping) are one class told apart by
// a kind: its class id, its action type, its Lua constructor and save block name, and where its save block puts
// fix_factor (before or after fixLeftTime: saves written by each kind keep their own order).
template <class Kind>
class MGTimedWorkDesc : public MGActionDesc, public MGTimedWorkData {
 public:
  MGTimedWorkDesc() = default;
  ~MGTimedWorkDesc() override;
  MGTimedWorkDesc(const MGTimedWorkDesc&) = delete;
  MGTimedWorkDesc& operator=(const MGTimedWorkDesc&) = delete;
  ActionType GetType() const override { return Kind::kType; }

  // Owned: the work timer ("fixTime", "fixLeftTime"), seconds.
  HX2DTimerDesc* m_WorkTimer = nullptr;
};

// A villager working on a source for a set time: while it runs, the villager is one of the source's users and
// its work wears the source's stock down, by its efficiency in the action's competence times fix_factor, until
// the timer runs out or the source is empty. The brain ends it when IsFinished says so.
template <class Kind>
class MGTimedWork : public MGAction, protected MGTimedWorkData {
 public:
  typedef MGTimedWorkDesc<Kind> Desc;

  MGTimedWork();
  ~MGTimedWork() override;

  // The source must exist (ERROR_INIT_FAILED) and the id be of the kind's class (ERROR_WRONG_TYPE).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // A copy for another villager: same source, same factor, the timer as it stands.
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // Away time: the source wears down for the whole period (the timer does not run); the action's pay follows
  // unless the source is then empty.
  ErrorCodeID Simulate(float fDt) override;
  // The kind's block: the action's lines, then interaction, fixTime, and fix_factor and fixLeftTime in the
  // kind's order.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // The timer starts again from its full length.
  ErrorCodeID SetInProgress() override;
  // The villager leaves the source's users.
  ErrorCodeID SetDone() override;
  ErrorCodeID Cancel() override;
  // In progress (a loaded save): the villager is a user of the source again.
  ErrorCodeID RetrieveInProgressStatus() override;
  ActionType GetType() const override { return Kind::kType; }
  // When the timer has run out or the source is empty.
  bool IsFinished() override;
  // The source worked on; null once it has left the registry.
  MGSource* GetSource() override;
  // The label's text and the source's name as it reads in a sentence, joined to the work done as the player's
  // language joins a value ("Repairing the mill wheel: 37%").
  str GetLabel() override;

  float GetFixFactor() const { return m_fFixFactor; }
  const HX2DTimer* GetWorkTimer() const { return m_pWorkTimer; }

  // Reads, after the engine's and the action's keys under a fresh name and id of the kind's class: interaction
  // (sDefaultInteraction), fix_factor (0), fixTime (0), fixLeftTime (the length when absent).
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, Desc* pDesc, const str& sDefaultInteraction = "");

 protected:
  // The source, by id: one that left the registry is never touched again.
  ObjectID m_uSourceID = INVALID_OBJECT_ID;
  HX2DTimer* m_pWorkTimer = nullptr;  // owned
};

// The kinds; kClassName names kClass in the report of an id of another class.
struct MGFixKind {
  static constexpr ClassID kClass = Class::MG_FIX;
  static constexpr const char* kClassName = "MG_FIX";
  static constexpr ActionType kType = ActionType::FIX;
  static constexpr const char* kBlock = "Fix";
  static constexpr bool kFactorBeforeTimeLeft = true;
};
struct MGInspectKind {
  static constexpr ClassID kClass = Class::MG_INSPECT;
  static constexpr const char* kClassName = "MG_INSPECT";
  static constexpr ActionType kType = ActionType::INSPECT;
  static constexpr const char* kBlock = "Inspect";
  static constexpr bool kFactorBeforeTimeLeft = false;
};
struct MGMusicKind {
  static constexpr ClassID kClass = Class::MG_MUSIC;
  static constexpr const char* kClassName = "MG_MUSIC";
  static constexpr ActionType kType = ActionType::MUSIC;
  static constexpr const char* kBlock = "Musique";
  static constexpr bool kFactorBeforeTimeLeft = false;
};
struct MGSowKind {
  static constexpr ClassID kClass = Class::MG_SOW;
  static constexpr const char* kClassName = "MG_SOW";
  static constexpr ActionType kType = ActionType::SOW;
  static constexpr const char* kBlock = "Sow";
  static constexpr bool kFactorBeforeTimeLeft = false;
};
struct MGCleanKind {
  static constexpr ClassID kClass = Class::MG_CLEAN;
  static constexpr const char* kClassName = "MG_CLEAN";
  static constexpr ActionType kType = ActionType::CLEAN;
  static constexpr const char* kBlock = "Clean";
  static constexpr bool kFactorBeforeTimeLeft = true;
};
struct MGSweepKind {
  static constexpr ClassID kClass = Class::MG_SWEEP;
  static constexpr const char* kClassName = "MG_SWEEP";
  static constexpr ActionType kType = ActionType::SWEEP;
  static constexpr const char* kBlock = "Sweep";
  static constexpr bool kFactorBeforeTimeLeft = true;
};

// Built once, in the template's own file.
extern template class MGTimedWorkDesc<MGFixKind>;
extern template class MGTimedWorkDesc<MGInspectKind>;
extern template class MGTimedWorkDesc<MGMusicKind>;
extern template class MGTimedWorkDesc<MGSowKind>;
extern template class MGTimedWorkDesc<MGCleanKind>;
extern template class MGTimedWorkDesc<MGSweepKind>;
extern template class MGTimedWork<MGFixKind>;
extern template class MGTimedWork<MGInspectKind>;
extern template class MGTimedWork<MGMusicKind>;
extern template class MGTimedWork<MGSowKind>;
extern template class MGTimedWork<MGCleanKind>;
extern template class MGTimedWork<MGSweepKind>;

typedef MGTimedWork<MGFixKind> MGFix;
typedef MGTimedWorkDesc<MGFixKind> MGFixDesc;
typedef MGTimedWork<MGInspectKind> MGInspect;
typedef MGTimedWorkDesc<MGInspectKind> MGInspectDesc;
typedef MGTimedWork<MGMusicKind> MGMusic;
typedef MGTimedWorkDesc<MGMusicKind> MGMusicDesc;
typedef MGTimedWork<MGSowKind> MGSow;
typedef MGTimedWorkDesc<MGSowKind> MGSowDesc;
typedef MGTimedWork<MGCleanKind> MGClean;
typedef MGTimedWorkDesc<MGCleanKind> MGCleanDesc;
typedef MGTimedWork<MGSweepKind> MGSweep;
typedef MGTimedWorkDesc<MGSweepKind> MGSweepDesc;

#endif // GAME_AI_ACTIONS_MGTIMEDWORK_H
