#ifndef GAME_AI_BRAINS_MGCHARACTERBRAIN_H
#define GAME_AI_BRAINS_MGCHARACTERBRAIN_H

#include <list>

#include "game/ai/brains/MGBrain.h"

class HX2DTimer;
class HX2DTimerDesc;
class MGCharacter;
class MGQuestElement;
class MGSource;
class TLuaTable;

// A villager's brain as its description gives it: the job and the job to come back to, the conversation partner
// named by the level, the two timers' saved states and the standby flag. The villager's constructor fills it from
// the villager's own table.
class MGCharacterBrainDesc : public MGBrainDesc {
 public:
  MGCharacterBrainDesc();
  ~MGCharacterBrainDesc() override;
  MGCharacterBrainDesc(const MGCharacterBrainDesc&) = delete;
  MGCharacterBrainDesc& operator=(const MGCharacterBrainDesc&) = delete;

  str m_sQuestElement;
  str m_sQuestElementToLoad;
  str m_sPartnerName;
  HX2DTimerDesc* m_pTimer = nullptr;
  HX2DTimerDesc* m_pCannotAutoGatherYetTimer = nullptr;
  bool m_bStandby = false;
};

// The brain of a villager: its job (a quest element whose actions it repeats, cycle after cycle, until the element
// ends), and around it what the villager does of its own accord, decided once a frame: waiting at a job short of
// hands (standby, with a reminder every 10 seconds), going to eat when hungry, gathering food when the village runs
// short, coming back to the job afterwards, and, idle, waiting a while and then chatting with another idle villager
// or wandering off after a meal. Fear of spirits, the social moment the player starts and music against a spirit
// are asked of it from outside.
//
// The Lua callbacks of the intentions may give the villager new orders (reset this brain) at any step: each step
// that runs Lua checks the queue's generation before it goes on.
//
// Its code is split by subject, as the groups below: the life cycle, the queue and the frame (MGCharacterBrain.cpp),
// the jobs, cycles and standby (MGCharacterBrainJobs.cpp), the time away (MGCharacterBrainAway.cpp), the needs and
// idle life (MGCharacterBrainNeeds.cpp), the talks, fear and social moments (MGCharacterBrainTalk.cpp).
class MGCharacterBrain : public MGBrain {
 public:
  explicit MGCharacterBrain(MGAnimatedObject* pOwner);
  ~MGCharacterBrain() override;

  // --- life cycle, save and the queue ---
  // Fills the description from the villager's table: the brain is named "Brain of <villager>", with the next free
  // id of its class; the timers' descriptions get the next free names and ids of the timer class.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, const str& sOwnerName, MGCharacterBrainDesc* pDesc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID PostCreate() override;
  ErrorCodeID Save(HX2DFile* pFile) override;
  ErrorCodeID ResetIntentions(bool bCancel) override;
  ErrorCodeID UpdateIntentions(float fDt) override;
  ErrorCodeID DisableThink(const bool& bDisable) override;
  virtual ErrorCodeID InitializeIntentions(bool bGoToWorkPosition);
  virtual bool CanThink();

  // --- jobs, cycles and standby ---
  MGQuestElement* GetCurrentQuestElement() const { return m_pCurrentQuestElement; }
  MGQuestElement* GetQuestElementToLoad() const { return m_pQuestElementToLoad; }
  // The job the villager is given, as the player sees it: the one waiting to be taken up, unless the villager went
  // gathering by itself; otherwise the one it holds.
  MGQuestElement* GetAssignedQuestElement() const {
    return m_pQuestElementToLoad && !m_bAutoGather ? m_pQuestElementToLoad : m_pCurrentQuestElement;
  }
  bool IsStandby() const { return m_bStandby; }
  const HX2DTimer* GetStandbyTimer() const { return m_pStandbyTimer; }
  // Takes up a job: leaves the current one (bCancel: its running action is cancelled), registers the villager on
  // pQuestElement and starts a cycle when the element can work (bOnLoop, or an element that does not keep the villager
  // where it was dropped: walk to the work place first), else waits there in standby.
  ErrorCodeID LoadQuestElement(MGQuestElement* pQuestElement, bool bCancel, bool bOnLoop);
  // The player dropped the villager on a job (or a waiting villager's job may begin): as LoadQuestElement, with the
  // start emoticon, the victory pose and effect, and the tutorial steps of a drop.
  ErrorCodeID LoadQuestElementOnDrop(MGQuestElement* pQuestElement, bool bOnLoop);
  // Leaves the job, if any (ResetIntentions).
  ErrorCodeID UnloadQuestElement(bool bCancel);
  // The job to come back to is given up: its reserved place is released.
  void DropQuestElementToLoad();
  // The per-frame animation of a villager waiting at its job in standby.
  ErrorCodeID WaitAtJob();
  // What a villager does when the last intention of its queue has ended, from what holds then.
  enum class CycleEnd {
    NOTHING,
    COMPLETE_JOB,     // the job is over: the element completes
    JOB_MASTERED,     // a training whose competence the villager has mastered: it leaves, idle
    LEAVE_TO_GATHER,  // the job waits while the villager gathers food for the village
    LEAVE_TO_EAT,     // the job waits while the villager eats
    NEXT_CYCLE,       // another cycle of the job
    GATHER_AGAIN,     // away from its job, the villager goes on gathering (or back when food is enough)
    EAT_FIRST,        // away from its job, the villager eats before it goes back
    BACK_TO_JOB,      // the need is over: back to the job it left
    WANDER,           // a meal without a job: off to a free flee position
  };
  struct CycleState {
    bool bHasJob = false;
    bool bStandby = false;
    bool bMustContinue = false;
    bool bTrainingMastered = false;
    bool bInterruptible = false;
    bool bCanThink = false;
    bool bAutoGather = false;
    bool bHungry = false;  // and food to eat
    bool bHasQuestElementToLoad = false;
    bool bAteLast = false;  // the intention that ended was a meal
  };
  static CycleEnd ChooseCycleEnd(const CycleState& state);

  // --- time away ---
  // The actions the away-time simulation runs for this villager and the factor on its time; true when the list
  // holds fresh copies the caller must unregister.
  bool GetActionsToSimulate(std::list<MGAction*>& lActions, float& fTimeFactor);
  // The job's work was finished while the game was closed: every intention ends, the running one done (its done
  // callback runs), and all are unregistered. 1 (reported) when one could not be ended; the rest stay queued.
  ErrorCodeID EndIntentionsAway();

  // --- needs and idle life ---
  // Below its hunger limit; with bCheckFood, only while the village has food to eat.
  bool IsHungry(bool bCheckFood) const;
  // Takes food from the gathering stock and eats it at the eating point.
  ErrorCodeID GoEat();
  // Goes gathering food while the reserve is short, else back to the job to come back to.
  ErrorCodeID AutoGather();
  // On the food-gathering job, or sent gathering by the low-food warning.
  bool IsGathering() const;
  bool IsAutoGather() const { return m_bAutoGather; }
  void SetAutoGather(bool bAutoGather) { m_bAutoGather = bAutoGather; }
  const HX2DTimer* GetCannotAutoGatherYetTimer() const { return m_pCannotAutoGatherYetTimer; }
  // A new idle wait of wait_low_limit..wait_high_limit seconds, running.
  void StartWaitTimer();
  const HX2DTimer* GetWaitTimer() const { return m_pWaitTimer; }
  // The idle wait a partner stops.
  void ResetWaitTimer();
  // After a meal without a job: walks to a free flee position on its side of the map.
  ErrorCodeID WanderAfterMeal();

  // --- talks, fear and social moments ---
  // The idle wait ended: pairs with the waiting villager whose meeting point is nearest, and walks there.
  ErrorCodeID FindDiscussionPartner();
  ErrorCodeID StartDiscussion(const TVec2& vMeetingPoint);
  // Lets go of the conversation partner, whose queue is reset.
  ErrorCodeID ReleasePartner();
  // The brain of the villager this one talks with; null when none. Each side of a conversation holds its own link.
  MGCharacterBrain* GetPartnerBrain() const { return m_pPartnerBrain; }
  void SetPartnerBrain(MGCharacterBrain* pPartner) { m_pPartnerBrain = pPartner; }
  // Fear of the nearest spirit: the scared pose looking at it, then a run to a free flee position.
  ErrorCodeID SetScared();
  // The social exchange with the villager sPartnerName standing at vPartnerPosition; eKind is the villager's
  // pet kind (1..5), which picks the animation.
  ErrorCodeID Socialize(int eKind, const str& sPartnerName, const TVec2& vPartnerPosition);
  // Plays music against the spirit standing at vSpiritPosition until something else resets the queue.
  ErrorCodeID AttackSpirit(const TVec2& vSpiritPosition);
  bool IsAttackingSpirit() const { return m_bAttackingSpirit; }
  void SetAttackingSpirit(bool bAttacking) { m_bAttackingSpirit = bAttacking; }

 protected:
  // --- the queue ---
  // How a villager standing at a place where it may work on an object gets there.
  enum class Approach {
    WORK_POSITION,  // walks to a free work position, unless it stands at one and the action keeps it there
    WHEN_REJECTED,  // walks only when the object does not take its place
    WHERE_IT_STANDS,  // works on an object from where it stands: a job given where the villager was put
  };
  // The walk a villager needs before pAction: to the place where the action happens, when the villager is not
  // there. Null when no walk is needed; 1 when one was needed but could not be made (reported).
  ErrorCodeID MakeApproachMove(MGAction* pAction, Approach eApproach, MGAction*& pMove);
  // Empties the queue: the running intention is cancelled, every one released. Nothing else of a reset.
  ErrorCodeID DiscardIntentions();
  // The action position the running approach move leads to is given back: the walk was given up, or it ended
  // elsewhere than on it (the work there then never frees it).
  void ReleaseHeldPosition();
  // A walk that plans its path at its first step (one the save resumes, one begun while the village loaded) meets
  // the ground the level has laid again by then. No way from where the villager stands is no reason to stop the
  // game (a level changed since the save, a villager left off the paths): standing off the walkable ground, she is
  // put on the nearest point of it; when no way leads there still, she gives up the walk, the job it leads to and
  // the one to come back to, and stands idle. A warning says which; bGivenUp tells that the queue was emptied.
  ErrorCodeID PlanWalkAtFirstStep(MGAction* pAction, bool& bGivenUp);
  MGCharacter* GetCharacter() const;

  // --- jobs, cycles and standby ---
  // What both ways of taking a job share: the villager leaves what it did, the element takes it as a user, and
  // the job's actions fill the queue (not started yet), or the villager goes on standby when the job cannot work.
  // bTaken is false when a script run on the way (a cancel callback, the work condition) gave the villager
  // another job or none: the caller then leaves the brain as the script left it.
  ErrorCodeID TakeJob(MGQuestElement* pQuestElement, bool bCancel, bool& bTaken);
  // Once the job's queue has started: the drop place she stands on stays hers while she works there (the job's start
  // freed them all).
  void KeepOwnDropPlace();
  // The end of a cycle of the job, of a need, or of a meal (the intention that just finished was a meal).
  ErrorCodeID EndCycle(bool bAteLast);
  // The need is over: back to the job to come back to, when it goes on and takes the villager again.
  ErrorCodeID ReturnToQuestElementToLoad();
  // The job becomes the one to come back to after a need.
  void KeepJobForLater();
  // The standby step of a frame: its animation, the start of the job, the reminder.
  ErrorCodeID UpdateStandby(float fDt);
  // The job cannot work (a fellow worker left): the queue goes and the villager waits at a drop position.
  ErrorCodeID EnterStandby();

  // The queue: the action position counted for the approach move m_pHeldMove, until the villager stands on it: from
  // there the work action, a user of the object, frees it when it ends.
  MGSource* m_pHeldSource = nullptr;
  TVec2 m_vHeldPosition;
  const MGAction* m_pHeldMove = nullptr;
  // Jobs and standby.
  MGQuestElement* m_pCurrentQuestElement = nullptr;
  MGQuestElement* m_pQuestElementToLoad = nullptr;
  bool m_bStandby = false;
  HX2DTimer* m_pStandbyTimer = nullptr;
  // Needs and idle life.
  bool m_bAutoGather = false;
  int m_iWaitLowLimit = 0;
  int m_iWaitHighLimit = 0;
  HX2DTimer* m_pWaitTimer = nullptr;
  HX2DTimer* m_pCannotAutoGatherYetTimer = nullptr;
  // Talks, fear and social moments.
  float m_fDiscussDistance = 0.f;
  float m_fDiscussLength = 0.f;
  float m_fLaughPercentage = 0.f;
  MGCharacterBrain* m_pPartnerBrain = nullptr;
  str m_sPartnerName;
  float m_fSocializeTime = 0.f;
  bool m_bAttackingSpirit = false;
};

#endif // GAME_AI_BRAINS_MGCHARACTERBRAIN_H
