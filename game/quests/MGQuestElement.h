#ifndef GAME_QUESTS_MGQUESTELEMENT_H
#define GAME_QUESTS_MGQUESTELEMENT_H

#include <list>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "game/world/MGZone.h"
#include "sdk/core/SpareListNodes.h"

class HX2DTimer;
class MGAction;
class MGCharacter;
class MGCheck;
class MGDeposit;
class MGFoodStock;
class MGQuest;
class MGSource;
class TLuaTable;

// What a "Quest_Element" table says of an element, and what the element keeps of it.
struct MGQuestElementData {
  bool m_bMustBeSeenToBeCompleted = true;
  bool m_bHasBegun = false;
  bool m_bCurrentlyInTome = false;
  bool m_bLoop = false;
  str m_sInteraction;
  str m_sStockName;
  str m_sZone;
  str m_sActionDescription;
  int m_iGainFood = 0;
  int m_iGainFaerie = 0;
  str m_sOnlyFirstTimeCallback;
  str m_sBeginCallback;
  str m_sCancelCallback;
  str m_sUpdateCallback;
  str m_sEndCallback;
  str m_sEndCondition;
  str m_sBeginCondition;
  str m_sFirstClicCallback;
  str m_sGetProgressCallback;
  str m_sDescriptionDone;
  int m_iMaxUsers = 1;
  str m_sCursor;
  // The description's own default; every element built from Lua defaults to true.
  bool m_bStayWhereDropped = false;
  bool m_bIncludeInLabradorIntentions = true;
  bool m_bMustBeSetCompleted = true;
  bool m_bMustNotifyAllUsers = false;
  bool m_bIsInterruptible = true;
  bool m_bPercentage = true;
  bool m_bTraining = false;
  bool m_bCollection = false;
  str m_sEmoticon;
  int m_iNumberCharacterNeeded = 1;
  str m_sWorkBeginCondition;
  bool m_bActivated = true;
};

class MGQuestElementDesc : public HX2DObjectDesc, public MGQuestElementData {
 public:
  MGQuestElementDesc();
  ~MGQuestElementDesc() override;

  // Where the element must be seen: an object's name, or a point ((-10000, -10000): none); the two exclude each
  // other.
  str m_sObjectToSee;
  TVec2 m_vSeeCompleted = TVec2(-10000.f, -10000.f);
  std::vector<str> m_vPrerequisites;
  std::vector<MGCheck> m_vChecks;
  // Not owned by the description: Create hands them to the element.
  std::list<MGAction*> m_lActions;
};

// One task of a quest: work on one interaction object (usually a resource source) by one or more villagers. It
// decides whether a villager may start (CanStart), registers the villagers working on it and gives each a private
// copy of its actions; the villager's brain runs them and asks whether the work goes on (MustContinue) or ends
// (Complete). Its progress is the work left in percent; completion waits, when asked, until the element has been
// on screen long enough, then pays its faerie and notifies the quest.
//
// It owns its template actions and its three timers; its users are not owned.
class MGQuestElement : public HX2DObject, public MGIZoneQuestElement, protected MGQuestElementData {
 public:
  MGQuestElement();
  ~MGQuestElement() override;
  MGQuestElement(const MGQuestElement&) = delete;
  MGQuestElement& operator=(const MGQuestElement&) = delete;

  // Reads the element's keys (not "name" or "id", nor "prerequisites") into pDesc, with the Lua defaults.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGQuestElementDesc* pDesc);
  // The constraints a description must meet before an element is built from it; ERROR_WRONG_LUA_VALUE (reported) when
  // not.
  static ErrorCodeID CheckDescription(const MGQuestElementDesc& desc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID PostCreate() override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  // ---- Start and work ----
  // Which job a villager put down on pTarget takes there: the one decision the drop makes and that the drag tells
  // in advance.
  //  - On a work place (a source): the elements aimed at it, quest after quest in id order, of the quests not
  //    completed whose requirements the villager meets; the first the villager may start (CanStart) is the job. An
  //    element it may not start says why: the first whose prerequisites are done, or else the first of all.
  //  - On a collection object: the first element aimed at its interaction, of any quest (a collection goes on
  //    after its quest is done); CanStart is not asked.
  //  - On anything else: no job.
  // Asking runs CanStart as the drop does, with what CanStart shows the player; it starts nothing.
  struct JobChoice {
    MGQuest* m_pQuest = nullptr;
    // The job; null when there is none.
    MGQuestElement* m_pElement = nullptr;
    // The drop starts the job (StartJob): on a work place, when the element is activated (one switched off takes
    // nobody though the villager may start it); on a collection object, unless the element is full without this
    // villager.
    bool m_bStarts = false;
    // Every element aimed at a work place is completed: there is nothing to do there (always false for a
    // collection object).
    bool m_bAllDone = true;
    // No job, and an element said what the villager lacks.
    bool m_bImpossible = false;
    // The emoticon the villager shows (the job's, or the refusal's), and what it lacks.
    str m_sEmoticon;
    str m_sRequirementsText;
    // The quests of the elements asked, in order, once per element (the drop marks them tested).
    std::vector<MGQuest*> m_vQuestsAsked;
  };
  static JobChoice ChooseJobFor(MGCharacter* pCharacter, HX2DObject* pTarget);
  // The drop's start of a job the choice starts: the villager's brain takes it up, then its quest and the element
  // count a new start.
  static ErrorCodeID StartJob(const JobChoice& choice, MGCharacter* pCharacter);
  // Whether pCharacter may start the element now; sEmoticon receives the emoticon to show (refusal or start).
  bool CanStart(MGCharacter* pCharacter, str& sEmoticon);
  bool CanWork();
  bool MustContinue();
  ErrorCodeID NewStart();
  // ERROR_TOO_MANY_ELEMENTS when the element is full.
  ErrorCodeID RegisterUser(MGCharacter* pCharacter);
  ErrorCodeID UnregisterUser(MGCharacter* pCharacter, bool bCancel);
  // Fresh copies of the template actions for one user; the caller owns them. The list is made in nodes pSpareNodes
  // keeps, when given and while it has some.
  std::list<MGAction*> CopyActions(lw::SpareListNodes<MGAction*>* pSpareNodes = nullptr);
  bool ArePrerequisitesCompleted();
  bool AreRequirementsMet();
  void DisplayInTome(bool bValue);
  ErrorCodeID OnFirstClic();
  ErrorCodeID ChangeDepositZone(const str& sLastStockName, MGFoodStock* pNewStock);
  // Whether ChangeDepositZone from sLastStockName can be made: it is the element's stock, and one of its deposits
  // fills it. Asked first by whoever must not fail halfway (the save's record).
  bool CanChangeDepositZone(const str& sLastStockName) const;
  bool IsBanquet() const;
  bool IsBanquetExceptDance() const;

  // ---- Progress and completion ----
  float GetProgressPercent() override;
  str GetActionDescription(MGCharacter* pCharacter);
  ErrorCodeID Complete();
  ErrorCodeID SetCompleted();
  void SetFirstPercentTimer(float fSeconds);
  // Forgets the first-percent timer (a save that says the first percent was shown).
  void DeleteFirstPercentTimer();
  void PauseFirstPercentTimer();
  // Whether the element's position is on screen now (with a 50-pixel margin).
  bool IsOnScreen() const;

  // ---- Texts ----
  str GetRequirementsText(MGCharacter* pCharacter);
  str GetStartEmoticon();
  str GetStandByText();

  // ---- Getters and setters used around the game ----
  MGQuest* GetParent() const { return m_pParent; }
  void SetParent(MGQuest* pParent) { m_pParent = pParent; }
  const std::list<MGAction*>& GetActions() const { return m_lActions; }
  str GetInteraction() const { return m_sInteraction; }
  str GetZone() const override { return m_sZone; }
  str GetCursor() const { return m_sCursor; }
  str GetStockName() const { return m_sStockName; }
  str GetEmoticon() const { return m_sEmoticon; }
  str GetActionDescriptionKey() const { return m_sActionDescription; }
  MGSource* GetSource() const { return m_pSource; }
  const TVec2& GetPosition() const { return m_vPosition; }
  const std::vector<str>& GetPrerequisites() const { return m_vPrerequisites; }
  const std::vector<MGCheck>& GetChecks() const { return m_vChecks; }
  const std::list<MGCharacter*>& GetUsers() const { return m_lUsers; }
  int GetNumberOfUsers() const { return static_cast<int>(m_lUsers.size()); }
  bool IsUser(const MGCharacter* pCharacter) const;
  // Characters away for a need who will come back (their places stay reserved).
  int GetStandbyCount() const { return m_iStandbyCount; }
  void SetStandbyCount(int iCount) { m_iStandbyCount = iCount; }
  void IncreaseStandbyCount() { ++m_iStandbyCount; }
  // Never below 0.
  void DecreaseStandbyCount() { if (m_iStandbyCount > 0) --m_iStandbyCount; }
  int GetMaxUsers() const { return m_iMaxUsers; }
  // Users plus standby count have reached the capacity.
  bool IsFull() const;
  int GetNumberCharacterNeeded() const { return m_iNumberCharacterNeeded; }
  int GetGainFaerie() const { return m_iGainFaerie; }
  int GetFxCount() const { return m_iFxCount; }
  void SetFxCount(int iCount) { m_iFxCount = iCount; }

  bool IsCompleted() const { return m_bCompleted; }
  // Only the flag (a script that takes a completion back): no gain is taken back.
  void SetCompletedFlag(bool b) { m_bCompleted = b; }
  bool IsToBeCompleted() const { return m_bToBeCompleted; }
  // The work is over: completed, or done and waiting to be seen. Whatever its source or script says of the work
  // left afterwards, the player reads it as all done.
  bool IsWorkFinished() const { return m_bCompleted || m_bToBeCompleted; }
  bool IsTimeToTimeCompleted() const { return m_bTimeToTimeCompleted; }
  void SetTimeToTimeCompleted(bool b) { m_bTimeToTimeCompleted = b; }
  bool HasBegun() const { return m_bHasBegun; }
  void SetHasBegun(bool b) { m_bHasBegun = b; }
  bool IsCurrentlyInTome() const { return m_bCurrentlyInTome; }
  // The string-table key of what the tome says of the element once it is done ("" for nothing).
  const str& GetDescriptionDone() const { return m_sDescriptionDone; }
  void SetCurrentlyInTome(bool b) { m_bCurrentlyInTome = b; }
  bool IsActivated() const { return m_bActivated; }
  void SetActivated(bool b) { m_bActivated = b; }
  bool IsFirstClic() const { return m_bFirstClic; }
  void SetFirstClic(bool b) { m_bFirstClic = b; }
  bool IsLoop() const { return m_bLoop; }
  bool IsPercentage() const { return m_bPercentage; }
  bool IsTraining() const { return m_bTraining; }
  bool IsCollection() const { return m_bCollection; }
  bool IsInterruptible() const { return m_bIsInterruptible; }
  bool HasToStayWhereDropped() const { return m_bStayWhereDropped; }
  bool IsIncludedInLabradorIntentions() const { return m_bIncludeInLabradorIntentions; }
  bool MustBeSeenToBeCompleted() const { return m_bMustBeSeenToBeCompleted; }
  bool MustBeSetCompleted() const { return m_bMustBeSetCompleted; }
  const HX2DTimer* GetFirstPercentTimer() const { return m_pFirstPercentTimer; }
  const HX2DTimer* GetReminderTimer() const { return m_pReminderTimer; }
  const HX2DTimer* GetSightTimer() const { return m_pSightTimer; }

  // The banquet's four element names and the tutorial's percent, read from the Lua globals by the first quest
  // of a game (ReadSharedValues) and emptied with every new game (ResetSharedValues).
  static str m_sBanquetPlay;
  static str m_sBanquetBrew;
  static str m_sBanquetCook;
  static str m_sBanquetDance;
  static int m_iTutoPercent;
  // Reads the values still unset; one still unset afterwards is ERROR_WRONG_LUA_VALUE (reported, the game window's
  // error flag set).
  static ErrorCodeID ReadSharedValues();
  static void ResetSharedValues();
  // Users plus standby count of the element named sName; 1 after a report when there is no such element.
  static int GetNumberOfUsersUsingQuestElement(const str& sName);

 protected:
  // The first template deposit that fills the stock of that name, or null.
  MGDeposit* FindDepositTo(const str& sStockName) const;
  // The parent quest enters the tome: the tome button blinks once and the quest is the one the tome shows.
  void ShowParentInTome();
  // One worker's share of a success: the success animation, the end emoticon, the victory effect (and the
  // hundred-percent effect with bHundred).
  ErrorCodeID Celebrate(MGCharacter* pChar, bool bHundred);
  // Takes every user off the element (their brains drop the job), each celebrating.
  ErrorCodeID ReleaseUsers(bool bHundred);
  // The work done as the HUD and the effects count it: 99 - the work left, truncated.
  int GetWorkDone();

  bool m_bCompleted = false;
  bool m_bToBeCompleted = false;
  bool m_bTimeToTimeCompleted = false;
  bool m_bFirstClic = true;
  int m_iFxCount = 0;
  int m_iStandbyCount = 0;
  MGQuest* m_pParent = nullptr;
  MGSource* m_pSource = nullptr;
  TVec2 m_vPosition;
  std::vector<str> m_vPrerequisites;
  std::vector<MGCheck> m_vChecks;
  std::list<MGAction*> m_lActions;
  std::list<MGCharacter*> m_lUsers;
  // Workers come and go all the time: the nodes of those who left serve the next.
  lw::SpareListNodes<MGCharacter*> m_SpareUserNodes{8};
  HX2DTimer* m_pReminderTimer = nullptr;
  HX2DTimer* m_pSightTimer = nullptr;
  HX2DTimer* m_pFirstPercentTimer = nullptr;
};

#endif // GAME_QUESTS_MGQUESTELEMENT_H
