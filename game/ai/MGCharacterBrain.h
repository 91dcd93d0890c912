#ifndef GAME_AI_MGCHARACTERBRAIN_H
#define GAME_AI_MGCHARACTERBRAIN_H

#include "game/ai/MGBrain.h"

class HX2DTimer;
class HX2DTimerDesc;
class MGQuestElement;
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

  str m_sQuest;
  str m_sQuestToLoad;
  str m_sPartnerName;
  HX2DTimerDesc* m_pTimer = nullptr;
  HX2DTimerDesc* m_pCannotAutoRecoltYetTimer = nullptr;
  bool m_bStandby = false;
};

// The brain of a villager: its job (a quest element whose actions it repeats), and around it what the villager
// does of its own accord.
//
// What is here runs the queue: the description and its save, starting a queue (with the walk to the place of its
// first intention), and each frame the running intention, the next one with its approach walk, and dropping a
// queue whose intentions have all run. The job, the standby at a job, the villager's needs and its idle life
// (eating, gathering food, talking, dancing, fleeing) come with the quest elements and the village's life.
class MGCharacterBrain : public MGBrain {
 public:
  explicit MGCharacterBrain(MGAnimatedObject* pOwner);
  ~MGCharacterBrain() override;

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

  MGQuestElement* GetCurrentQuest() const { return m_pCurrentQuest; }
  MGQuestElement* GetQuestToLoad() const { return m_pQuestToLoad; }
  bool IsStandby() const { return m_bStandby; }
  bool IsAttackingSpirit() const { return m_bAttackingSpirit; }
  // The brain of the villager this one talks with; null when none.
  MGCharacterBrain* GetPartnerBrain() const { return m_pPartnerBrain; }
  const HX2DTimer* GetWaitTimer() const { return m_pWaitTimer; }
  const HX2DTimer* GetCannotAutoRecoltYetTimer() const { return m_pCannotAutoRecoltYetTimer; }

 protected:
  // The walk a villager needs before pAction: to the place where the action happens, when the villager is not
  // there. Null when no walk is needed; 1 when one was needed but could not be made (reported).
  ErrorCodeID MakeApproachMove(MGAction* pAction, bool bGoToWorkPosition, MGAction*& pMove);

  MGQuestElement* m_pCurrentQuest = nullptr;
  MGQuestElement* m_pQuestToLoad = nullptr;
  bool m_bAutoRecolt = false;
  int m_iWaitLowLimit = 0;
  int m_iWaitHighLimit = 0;
  float m_fDiscussDistance = 0.f;
  float m_fDiscussLength = 0.f;
  float m_fLaughPercentage = 0.f;
  HX2DTimer* m_pWaitTimer = nullptr;
  MGCharacterBrain* m_pPartnerBrain = nullptr;
  str m_sPartnerName;
  float m_fSocializeTime = 0.f;
  bool m_bStandby = false;
  HX2DTimer* m_pStandbyTimer = nullptr;
  HX2DTimer* m_pCannotAutoRecoltYetTimer = nullptr;
  bool m_bAttackingSpirit = false;
};

#endif // GAME_AI_MGCHARACTERBRAIN_H
