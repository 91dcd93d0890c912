#ifndef GAME_AI_ACTIONS_MGACTION_H
#define GAME_AI_ACTIONS_MGACTION_H

#include <cstddef>
#include <list>
#include <new>

#include "engine/ai/HX2DAction.h"

class MGAnimatedObject;
class MGCharacter;
class MGSource;

// What every intention of a brain adds to the engine's action: the competence it trains and how fast, the
// competence that rates the worker for its faerie bonus, the HUD label, whether a worker already standing at its
// work place stays there, and the Lua function the away-time simulation calls.
struct MGActionData {
  int m_eCompetenceUsed = 0;  // a Competence value, 0 for none
  int m_eXpImproved = 0;      // 0: no experience and no hunger drain
  float m_fXPGained = 0.f;    // experience per second, before the factors
  float m_fRatioBonusFaerie = 0.f;  // faerie per second, before the factors
  str m_sLabel;  // string-table key of the HUD text
  bool m_bStayWhereDropped = true;
  str m_sCallbackSimulate;
};

class MGActionDesc : public HX2DActionDesc, public MGActionData {};

// The base of every intention a brain queues. While it runs, Update pays a villager owner: experience in the
// trained competence, the moral a hungry villager loses, and the faerie bonus to the game.
//
// A concrete action's Create ends with RegisterAction, once every check of its own has passed, so that an action
// whose Create fails is never left in the registry. The registry never updates an action: its brain does, and
// unregisters (deletes) it when it is done unless m_bKeepWhenDone is set.
//
// Factory functions build actions in code: a fresh name and id of the class, Create, and m_bKeepWhenDone cleared,
// so that the brain deletes them when done; they report and return null when Create fails. Actions built by the
// Lua constructors and the quest elements keep m_bKeepWhenDone and stay in their queue as done.
class MGAction : public HX2DAction, protected MGActionData {
 public:
  MGAction() = default;

  // Brains make and drop actions all the time (a job's copies at every cycle, walks, follows, conversations): each
  // is made in a block a deleted action of the same size left, and only more actions at once than ever before
  // take new ones. Under the address sanitizer the blocks go back to the heap instead, whose quarantine keeps a
  // freed block unused long enough for a late use of the action to be told (a kept block would be handed to the
  // next action at once).
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kKeepsDeletedBlocks = false;
#else
  static constexpr bool kKeepsDeletedBlocks = true;
#endif
  static void* operator new(std::size_t uSize);
  static void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept;
  static void operator delete(void* pBlock, std::size_t uSize) noexcept;
  static void operator delete(void* pBlock, const std::nothrow_t&) noexcept;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // callback_update, then the villager's pay for fDt milliseconds.
  ErrorCodeID Update(float fDt) override;
  // callback_simulate with fDt and the owner's name, then the same pay (a hungry villager loses moral whatever
  // its job).
  ErrorCodeID Simulate(float fDt) override;
  // The engine's lines, then label, XpImproved, XpValue (only with an improved competence), CompetenceUsed,
  // stay_where_dropped, ratio_bonus_feerie and callback_simulate.
  ErrorCodeID Save(HX2DFile* pFile) override;

  ErrorCodeID SetInProgress() override;
  ErrorCodeID SetDone() override;
  ErrorCodeID SetHidden() override;
  ErrorCodeID Cancel() override;
  ErrorCodeID RetrieveInProgressStatus() override;

  // The object worked on; null for actions that work on none.
  virtual MGSource* GetSource() { return nullptr; }
  // The HUD text of the action.
  virtual str GetLabel();

  bool IsKeptWhenDone() const { return m_bKeepWhenDone; }
  void SetKeepWhenDone(bool bKeep) { m_bKeepWhenDone = bKeep; }
  const str& GetLabelKey() const { return m_sLabel; }
  bool HasToStayWhereDropped() const { return m_bStayWhereDropped; }
  int GetCompetenceUsed() const { return m_eCompetenceUsed; }
  int GetXpImproved() const { return m_eXpImproved; }
  // The owner as the world object it is (null for an owner of another kind).
  MGAnimatedObject* GetAnimatedOwner() const;

  // Reads the seven keys after the engine's; every concrete loader calls it first.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGActionDesc* pDesc, const ActionState& defaultState);

  // The point a walker on lPath heads for from vPosition: leading points are dropped while the walker stands on
  // the first or can walk straight to the second; the last point is never dropped. An empty path answers
  // vPosition.
  static TVec2 GetNextWaypoint(std::list<TVec2>& lPath, const TVec2& vPosition);

 protected:
  // The last step of every concrete Create: the registry holds the action without updating it.
  ErrorCodeID RegisterAction();
  // Experience, the hunger drain and the faerie bonus of fDt milliseconds for a villager owner.
  ErrorCodeID PayOwner(float fDt, bool bSimulating);

  bool m_bKeepWhenDone = true;
};

#endif // GAME_AI_ACTIONS_MGACTION_H
