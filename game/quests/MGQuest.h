#ifndef GAME_QUESTS_MGQUEST_H
#define GAME_QUESTS_MGQUEST_H

#include <list>
#include <vector>

#include "engine/core/HX2DObject.h"
#include "game/core/MGBestiaryRevision.h"

class MGCharacter;
class MGCheck;
class MGQuestElement;
class TLuaTable;

// What a "Quest" table says of a quest, and what the quest keeps of it.
struct MGQuestData {
  int m_iGainFood = 0;
  int m_iGainFaerie = 0;
  str m_sUpdateCallback;
  str m_sEndCallback;
  str m_sNewStartCallback;
  bool m_bPrimaryQuest = true;
  str m_sPnj;
  bool m_bHasBegun = false;
  bool m_bCurrentlyInTome = false;
  str m_sDescription;
  bool m_bDisplayInTome = true;
};

class MGQuestDesc : public HX2DObjectDesc, public MGQuestData {
 public:
  MGQuestDesc();
  ~MGQuestDesc() override;

  std::vector<str> m_vPrerequisites;
  std::vector<MGCheck> m_vChecks;
  // Not owned by the description: Create hands them to the quest.
  std::list<MGQuestElement*> m_lElements;
  std::vector<str> m_vBestiaryPages;
};

// A named goal made of quest elements. It holds the quests to complete before it, the checks a villager or the
// knowledge trees must meet, its elements (owned), the faerie it pays on completion and three Lua callbacks; the
// tome lists it by its flags. It completes when its last element does: it pays, runs its end callback and
// switches off the sources its elements worked on (food stocks excepted).
class MGQuest : public HX2DObject, protected MGQuestData {
 public:
  MGQuest();
  ~MGQuest() override;
  MGQuest(const MGQuest&) = delete;
  MGQuest& operator=(const MGQuest&) = delete;

  // Reads the quest's keys (not "name" or "id") into pDesc, the two string lists included.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGQuestDesc* pDesc);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  ErrorCodeID NewStart(MGCharacter* pCharacter);
  ErrorCodeID NotifyCompleted();
  ErrorCodeID SetCompleted();
  bool ArePrerequisitesCompleted();
  bool AreRequirementsMetByCharacter(MGCharacter* pCharacter);
  bool AreRequirementsMet();
  bool IsInProgress();
  // Whether the quest completes once its elements' work is done: none of them is work that never completes
  // (must_be_set_completed false, as the village's everyday work). A quest without elements ends by script.
  bool CanEnd() const;
  std::list<MGQuestElement*> GetQuestElements() const { return m_lElements; }
  const std::vector<str>& GetBestiaryPages() const { return m_vBestiaryPages; }

  bool IsCompleted() const { return m_bCompleted; }
  // Only the flag (a script that takes a completion back): no gain is taken back.
  void SetCompletedFlag(bool b) {
    m_bCompleted = b;
    MGBestiaryRevision::Note();
  }
  bool HasBegun() const { return m_bHasBegun; }
  void SetHasBegun(bool b) {
    m_bHasBegun = b;
    MGBestiaryRevision::Note();
  }
  bool IsTested() const { return m_bIsTested; }
  void SetTested(bool b) {
    m_bIsTested = b;
    MGBestiaryRevision::Note();
  }
  bool IsPrimaryQuest() const { return m_bPrimaryQuest; }
  bool IsDisplayedInTome() const { return m_bDisplayInTome; }
  bool IsCurrentlyInTome() const { return m_bCurrentlyInTome; }
  void SetCurrentlyInTome(bool b) { m_bCurrentlyInTome = b; }
  int GetGainFaerie() const { return m_iGainFaerie; }
  int GetGainFood() const { return m_iGainFood; }
  str GetPnj() const { return m_sPnj; }
  str GetDescription() const { return m_sDescription; }
  const std::vector<str>& GetPrerequisites() const { return m_vPrerequisites; }
  const std::vector<MGCheck>& GetChecks() const { return m_vChecks; }

 protected:
  bool m_bCompleted = false;
  bool m_bIsTested = false;
  std::vector<str> m_vPrerequisites;
  std::vector<MGCheck> m_vChecks;
  std::list<MGQuestElement*> m_lElements;
  std::vector<str> m_vBestiaryPages;
};

#endif // GAME_QUESTS_MGQUEST_H
