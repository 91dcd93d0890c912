#ifndef GAME_AI_BRAINS_MGBRAIN_H
#define GAME_AI_BRAINS_MGBRAIN_H

#include <list>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObject.h"
#include "sdk/core/SpareListNodes.h"

class MGAction;
class MGAnimatedObject;

// What a brain is built from: the intentions the nested action constructors left for it (last written first: the
// owner's constructor claims them from the back of the pending list) and whether it may think for itself. Owners
// embed it in their own description; its keys are read from the owner's table.
class MGBrainDesc : public HX2DObjectDesc {
 public:
  // Names the brain after its owner ("Brain of <owner>"), with the next free id of its class: two creatures of a
  // kind (two muses, two dogs) each have a brain of their own name, where one fixed name would refuse the second.
  void NameAfter(const str& sOwnerName, ClassID brainClass);

  std::list<MGAction*> m_lIntentions;
  bool m_bCanThink = true;
};

// The mind of a creature: its ordered queue of intentions, the running one first. The owner creates it, updates
// it once per frame, saves it inside its own block and deletes it; the registry never updates a brain by itself.
// Each kind of brain decides what comes next in UpdateIntentions.
//
// The intentions call Lua on their transitions, and a script may reset the very brain that called it (a scripted
// move of the villager, a new order for the dog). Intentions removed while the brain is updating are therefore
// unregistered only when its Update returns, and every step that ran Lua checks GetQueueGeneration before it goes
// on: a reset in between ends the step instead of acting on an intention that left the queue. Every kind of brain
// runs its current intention through RunIntention, which makes these checks.
class MGBrain : public HX2DObject {
 public:
  explicit MGBrain(MGAnimatedObject* pOwner);
  ~MGBrain() override;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  virtual ErrorCodeID ResetIntentions(bool bCancel);
  // Starts the queue as it stands: the first intention in progress, the others hidden.
  virtual ErrorCodeID ActivateIntentions();
  virtual ErrorCodeID UpdateIntentions(float fDt) = 0;
  virtual ErrorCodeID DisableThink(const bool& bDisable);

  // The queue becomes this one action, started; or these actions, the first started and the others hidden.
  ErrorCodeID SetIntention(MGAction* pAction);
  ErrorCodeID SetIntentions(const std::list<MGAction*>& lActions);
  // The intention in progress, or null.
  MGAction* GetCurrentIntention() const;
  bool HasActionOfType(int eType) const;
  static int CountActionsOfType(std::list<MGAction*>::const_iterator itFirst,
                                std::list<MGAction*>::const_iterator itLast, int eType);
  // What an owner's destructor does with its brain: unregisters (and so deletes) it, or deletes it when it was
  // never registered (its owner's Create failed before). A failed unregistration is a warning.
  static void DeleteOwnedBrain(MGBrain* pBrain);

  MGAnimatedObject* GetOwner() const { return m_pOwner; }
  const std::list<MGAction*>& GetIntentions() const { return m_lIntentions; }
  bool GetCanThinkFlag() const { return m_bCanThink; }
  // Changes whenever intentions leave the queue in a reset.
  unsigned GetQueueGeneration() const { return m_uQueueGeneration; }
  // Runs fnStep with the queue's releases held back, as during Update: an intention a script takes out of the queue
  // meanwhile (a villager given new orders by a callback) is released only once fnStep has returned, so a caller
  // walking the queue never meets a deleted one.
  template <class Step> ErrorCodeID RunHoldingReleases(Step fnStep) {
    ++m_iUpdateDepth;
    const ErrorCodeID result = fnStep();
    if (--m_iUpdateDepth == 0 && ReleaseRetiredIntentions() != 0) return 1;
    return result;
  }

 protected:
  // Takes every intention out of the queue (the queue is then empty and its generation changes) and hands them
  // back, in order, for the caller to cancel and release.
  std::list<MGAction*> DetachIntentions();
  // Unregisters the intentions from the front (at once, or when the running Update returns). On a failure the
  // ones not yet released go back to the front of the queue and the result is 1.
  ErrorCodeID ReleaseIntentions(std::list<MGAction*>& lIntentions);
  // Releases the intentions put aside during the Update that is ending.
  ErrorCodeID ReleaseRetiredIntentions();
  // The running intention's step of a frame: it updates, and once it has finished, OnIntentionFinished runs and it
  // is done (its done callbacks run). bDone is true when it is done in the queue it ran in; false while it goes
  // on, and when a script reset the queue during the step: what the script decided then stands, and the
  // intention that left the queue is not touched again. A failure is reported here: the caller returns 1 as it is.
  ErrorCodeID RunIntention(MGAction* pAction, float fDt, bool& bDone);
  // Between the finish of the running intention and its done, what a kind of brain does then (the dog's end of a
  // walk); bGoOn false ends the step there. Nothing by default.
  virtual ErrorCodeID OnIntentionFinished(MGAction* pAction, bool& bGoOn);
  // The done intention leaves the queue (and is released) unless it is kept when done.
  ErrorCodeID RetireIntention(MGAction* pAction);
  // Puts pAction into the queue before itWhere, as insert does, in the node an intention that left the queue gave
  // back when there is one: villagers queue and retire intentions all the time, and each node would be a block
  // taken from the heap.
  std::list<MGAction*>::iterator QueueIntention(std::list<MGAction*>::const_iterator itWhere, MGAction* pAction);
  // The first intention of the queue not started yet, or the queue's end.
  std::list<MGAction*>::iterator FirstHiddenIntention();
  // After a done intention: it retires, and the first hidden intention starts.
  ErrorCodeID NextIntention(MGAction* pAction);

  MGAnimatedObject* m_pOwner = nullptr;
  std::list<MGAction*> m_lIntentions;
  bool m_bCanThink = true;
  unsigned m_uQueueGeneration = 0;
  // Depth of Update calls under way, and the intentions that left the queue meanwhile.
  int m_iUpdateDepth = 0;
  std::list<MGAction*> m_lRetiredIntentions;
  // The nodes of released intentions, a few at most, for the next ones queued.
  lw::SpareListNodes<MGAction*> m_SpareNodes;

 private:
  // Unregisters (deletes) the intentions from the front, their nodes kept for QueueIntention; the first failure
  // stops, leaving it and the rest.
  ErrorCodeID UnregisterFromFront(std::list<MGAction*>& lIntentions);
};

#endif // GAME_AI_BRAINS_MGBRAIN_H
