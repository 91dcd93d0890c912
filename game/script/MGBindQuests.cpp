// The quest scripts' side of the quests: the constructors that build quests and their elements from the quest
// files, the functions through which scripts drive them, and the lists the tome shows. A function answering an
// int answers 1 after a reported failure (0 is success); a bool answers false, a table an empty table.
#include "game/script/MGBindQuests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGBestiaryRevision.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/quests/MGCheck.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGObjectNames.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

lua_State* GameScriptState() {
  TWindowManager* pWindowManager = TWindowManager::GetInstance();
  TScript* pScript = pWindowManager ? pWindowManager->GetScript() : nullptr;
  return pScript ? pScript->GetState() : nullptr;
}

void StopGameWindow() { MGHost::Get()->SetGameWindowError(); }

// ---- Constructors ----

bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("A quest constructor was called with no game running; it does nothing");
  return false;
}

template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  return IsGameRunning() ? MGFinishConstructor(pfnBuild(pTable)) : 0;
}

// Claims from the back of the pending list the checks (copied, the pending one deleted) and what claimOther takes.
// A check whose value_type is no word the rule knows is kept (the rule tests it against the faerie), but its owner
// (sOwner: "quest \"Q01\"") is named in a warning, for a typo would otherwise pass unseen.
template <class ClaimOther>
void ClaimChecksAnd(std::vector<MGCheck>& vChecks, const str& sOwner, ClaimOther claimOther) {
  ClaimPendingObjects([&](HX2DBase* pObject) {
    if (MGCheck* pCheck = dynamic_cast<MGCheck*>(pObject)) {
      if (!pCheck->HasKnownValueType()) {
        const str sWarning = lw::Format(
            "a Check of %s has the value_type \"%s\", none of nature, exploration, knowledge, music, food or "
            "faerie: it is tested against the faerie",
            sOwner.c_str(), pCheck->GetValueType().c_str());
        LogWarningWithID(ERROR_WRONG_LUA_VALUE, sWarning.c_str(), __LINE__, __FILE__);
      }
      vChecks.push_back(*pCheck);
      delete pCheck;
      return true;
    }
    return claimOther(pObject);
  });
}

ErrorCodeID BuildQuest(TLuaTable* pTable) {
  std::unique_ptr<MGQuest> pQuest(new (std::nothrow) MGQuest());
  HX2D_CHECK(pQuest != nullptr, ERROR_NULL_POINTER);
  MGQuestDesc desc;
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_QUEST);
  desc.m_sName = pTable->GetString("name", "");
  HX2D_CALL(MGQuest::LoadFromLua( pTable, &desc ));
  ClaimChecksAnd(desc.m_vChecks, "quest \"" + desc.m_sName + "\"", [&](HX2DBase* pObject) {
    MGQuestElement* pElement = dynamic_cast<MGQuestElement*>(pObject);
    if (pElement) desc.m_lElements.push_back(pElement);
    return pElement != nullptr;
  });
  // Create adopts the elements first: a quest refused afterwards takes them with it.
  const ErrorCodeID result = pQuest->Create(&desc);
  if (result != 0) {
    if (pQuest->GetQuestElements().empty()) {
      for (MGQuestElement* pElement : desc.m_lElements) HX2DObjectManager::UnRegisterObject(pElement->GetID());
    }
    HX2D_CALL(result);
  }
  pQuest.release();
  HX2D_CALL(MGQuestElement::ReadSharedValues());
  return 0;
}

ErrorCodeID BuildQuestElement(TLuaTable* pTable) {
  MGQuestElementDesc desc;
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_QUEST_ELEMENT);
  desc.m_sName = pTable->GetString("name", "");
  HX2D_CALL(MGQuestElement::LoadFromLua( pTable, &desc ));
  // Refused before anything is claimed or allocated: the nested entries stay for the enclosing quest.
  HX2D_CALL(MGQuestElement::CheckDescription( desc ));
  std::unique_ptr<TLuaTable> pPrerequisites(pTable->GetTable("prerequisites"));
  if (pPrerequisites) {
    const int iSize = pPrerequisites->GetSize();
    for (int i = 1; i <= iSize; ++i) desc.m_vPrerequisites.push_back(pPrerequisites->GetString(i, ""));
  }
  ClaimChecksAnd(desc.m_vChecks, "quest element \"" + desc.m_sName + "\"", [&](HX2DBase* pObject) {
    MGAction* pAction = dynamic_cast<MGAction*>(pObject);
    if (pAction) desc.m_lActions.push_back(pAction);
    return pAction != nullptr;
  });
  std::unique_ptr<MGQuestElement> pElement(new (std::nothrow) MGQuestElement());
  if (!pElement) {
    for (MGAction* pAction : desc.m_lActions) HX2DObjectManager::UnRegisterObject(pAction->GetID());
    HX2D_CHECK(pElement != nullptr, ERROR_NULL_POINTER);
  }
  // The element owns the claimed actions from its Create on, so a refused element takes them with it.
  HX2D_CALL(pElement->Create( &desc ));
  PushPendingObject(pElement.release());
  return 0;
}

// ---- Save appliers ----

bool SavedFlag(TLuaTable* pTable, const char* sKey, bool bDefault) { return pTable->GetBoolean(sKey, bDefault); }

int QuestFromSave(TLuaTable* pTable) {
  MGQuest* pQuest = dynamic_cast<MGQuest*>(MGFindSavedObjectOrSkip(pTable, Class::MG_QUEST, "Quest"));
  if (!pQuest) return 0;
  pQuest->SetCompletedFlag(SavedFlag(pTable, "completed", false));
  pQuest->SetHasBegun(SavedFlag(pTable, "has_begun", false));
  pQuest->SetTested(SavedFlag(pTable, "is_tested", false));
  pQuest->SetCurrentlyInTome(SavedFlag(pTable, "currently_in_tome", false));
  return 0;
}

// The food stock the saved element fills, when it is another than the one the level gave it and the element can
// take it; null when it keeps its own. A stock the level no longer has (a level updated since the save), or one
// the element has no deposit to move, is a warning: the element keeps the level's stock and the rest of the record
// applies, so that the village can still be continued (an error would refuse it, or every later save).
MGFoodStock* SavedStockOf(const MGQuestElement& element, const TLuaTable* pTable) {
  const str sStock = pTable->GetString("stock", "");
  if (sStock == element.GetStockName()) return nullptr;
  MGFoodStock* pStock = dynamic_cast<MGFoodStock*>(HX2DObjectManager::FindObject(Class::MG_SOURCE, sStock));
  const char* sWhy = !pStock ? "which is no food stock of the level"
                     : !element.CanChangeDepositZone(element.GetStockName()) ? "which its deposits cannot fill"
                                                                             : nullptr;
  if (!sWhy) return pStock;
  HX2D_WARNING(lw::Format("the save's Quest_Element block \"%s\" names the stock \"%s\", %s: the element keeps "
                          "\"%s\"",
                          element.GetName().c_str(), sStock.c_str(), sWhy, element.GetStockName().c_str())
                   .c_str());
  return nullptr;
}

// The record is checked, and what can fail of it made, before its completion (the gains it pays, the callbacks it
// runs): nothing is left to refuse after a completion.
ErrorCodeID ApplyQuestElementSave(MGQuestElement* pElement, TLuaTable* pTable) {
  if (MGFoodStock* pNewStock = SavedStockOf(*pElement, pTable)) {
    HX2D_CALL(pElement->ChangeDepositZone( pElement->GetStockName(), pNewStock ));
  }
  pElement->SetCompletedFlag(SavedFlag(pTable, "completed", false));
  pElement->SetTimeToTimeCompleted(SavedFlag(pTable, "timetotimecompleted", false));
  if (SavedFlag(pTable, "tobecompleted", false)) HX2D_CALL(pElement->Complete());
  pElement->SetHasBegun(SavedFlag(pTable, "has_begun", false));
  pElement->SetCurrentlyInTome(SavedFlag(pTable, "currently_in_tome", false));
  const double dFxCount = pTable->GetNumber("fx_count", 0.0);
  pElement->SetFxCount(dFxCount >= 0.0 && dFxCount < 1000.0 ? static_cast<int>(dFxCount) : 0);
  if (SavedFlag(pTable, "firstpercentdone", false)) {
    pElement->DeleteFirstPercentTimer();
  } else {
    const double dLeft = pTable->GetNumber("firstpercentLeftTime", 0.0);
    pElement->SetFirstPercentTimer(std::isfinite(dLeft) ? LuaNumberToFloat(dLeft) : 0.f);
    if (SavedFlag(pTable, "firstpercentpaused", false)) pElement->PauseFirstPercentTimer();
  }
  pElement->SetFirstClic(SavedFlag(pTable, "first_clic", true));
  pElement->SetActivated(SavedFlag(pTable, "activated", true));
  return 0;
}

int QuestElementFromSave(TLuaTable* pTable) {
  MGQuestElement* pElement =
      dynamic_cast<MGQuestElement*>(MGFindSavedObjectOrSkip(pTable, Class::MG_QUEST_ELEMENT, "Quest_Element"));
  if (!pElement) return 0;
  return MGFinishConstructor(ApplyQuestElementSave(pElement, pTable));
}

// ---- Quest and element functions ----

MGQuest* FindQuest(const str& sName) {
  return dynamic_cast<MGQuest*>(HX2DObjectManager::GetObject(Class::MG_QUEST, sName));
}
MGQuestElement* FindQuestElement(const str& sName) {
  return dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, sName));
}

// The element of StopQuestElement and the functions that look it up the same way: ERROR_NULL_POINTER when the name is
// no object of the class, ERROR_WRONG_TYPE when it is of another type; both stop the game window's work.
MGQuestElement* FindQuestElementChecked(const str& sName) {
  HX2DObject* pObject = HX2DObjectManager::GetObject(Class::MG_QUEST_ELEMENT, sName);
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) return nullptr;
  MGQuestElement* pQuestElement = dynamic_cast<MGQuestElement*>(pObject);
  if (HX2D_REPORT_IF(pQuestElement != NULL, ERROR_WRONG_TYPE) != 0) return nullptr;
  return pQuestElement;
}

int CompleteQuest(MGGame*, str sQuest, bool bDone) {
  MGQuest* pQuest = FindQuest(sQuest);
  HX2D_CHECK(pQuest != NULL, ERROR_NULL_POINTER);
  if (bDone) {
    HX2D_CALL(pQuest->SetCompleted());
  } else {
    // Takes the flag back only: the gains and the callbacks stay.
    pQuest->SetCompletedFlag(false);
  }
  return 0;
}

bool IsQuestCompleted(MGGame*, str sQuest) {
  HX2DObject* pObject = HX2DObjectManager::GetObject(Class::MG_QUEST, sQuest);
  HX2D_CHECK_OR(pObject != NULL, ERROR_NULL_POINTER, false);
  MGQuest* pQuest = dynamic_cast<MGQuest*>(pObject);
  HX2D_CHECK_OR(pQuest != NULL, ERROR_WRONG_TYPE, false);
  return pQuest->IsCompleted();
}

int CompleteQuestElement(MGGame*, str sElement, bool bDone) {
  MGQuestElement* pQuestElement = FindQuestElement(sElement);
  HX2D_CHECK(pQuestElement != NULL, ERROR_NULL_POINTER);
  if (bDone) {
    // Reported by the element itself; the script goes on.
    pQuestElement->Complete();
  } else {
    pQuestElement->SetCompletedFlag(false);
  }
  return 0;
}

int ForceQuestElement(MGGame*, str sElement, str sCharacter) {
  MGQuestElement* pQuestElement = FindQuestElement(sElement);
  HX2D_CHECK(pQuestElement != NULL, ERROR_NULL_POINTER);
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sCharacter));
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pCharacter->GetBrain() != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(static_cast< MGCharacterBrain* >( pCharacter->GetBrain() )->LoadQuestElement( pQuestElement, false, false ));
  HX2D_CALL(pQuestElement->NewStart());
  return 0;
}

int StopQuestElement(MGGame*, str sElement) {
  MGQuestElement* pQuestElement = FindQuestElementChecked(sElement);
  if (!pQuestElement) {
    StopGameWindow();
    return 1;
  }
  const std::list<MGCharacter*> lUsers = pQuestElement->GetUsers();
  for (MGCharacter* pUser : lUsers) {
    MGCharacterBrain* pBrain = pUser->GetBrain();
    if (pBrain && HX2D_REPORT(pBrain->UnloadQuestElement( true )) != 0) {
      StopGameWindow();
      return 1;
    }
  }
  return 0;
}

bool IsQuestElementCompleted(MGGame*, str sElement) {
  MGQuestElement* pQuestElement = FindQuestElementChecked(sElement);
  if (!pQuestElement) {
    StopGameWindow();
    return false;
  }
  return pQuestElement->IsCompleted();
}

bool IsQuestElementBegin(MGGame*, str sElement) {
  MGQuestElement* pQuestElement = FindQuestElementChecked(sElement);
  if (!pQuestElement) {
    StopGameWindow();
    return false;
  }
  return pQuestElement->HasBegun();
}

// Whether the player has clicked the element's object once already (its first click is spent). Any object may be
// named, an alias too, so that a wrong name is told apart from a name that is no quest element.
bool IsFirstClicked(MGGame*, str sName) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) {
    StopGameWindow();
    return false;
  }
  MGQuestElement* pQElem = dynamic_cast<MGQuestElement*>(pObject);
  if (HX2D_REPORT_IF(pQElem != NULL, ERROR_WRONG_TYPE) != 0) {
    StopGameWindow();
    return false;
  }
  return !pQElem->IsFirstClic();
}

int SetQuestElementActivated(MGGame*, str sElement, bool bOn) {
  MGQuestElement* pQuest = FindQuestElement(sElement);
  HX2D_CHECK(pQuest != NULL, ERROR_NULL_POINTER);
  pQuest->SetActivated(bOn);
  return 0;
}

int DisplayQuestElementInTome(MGGame*, str sElement, bool bOn) {
  MGQuestElement* pQuest = FindQuestElement(sElement);
  HX2D_CHECK(pQuest != NULL, ERROR_NULL_POINTER);
  pQuest->DisplayInTome(bOn);
  return 0;
}

int GetNumberOfUsersUsingQuestElement(MGGame*, str sElement) {
  return MGQuestElement::GetNumberOfUsersUsingQuestElement(sElement);
}

TLuaTable* NewScriptTable() { return TLuaTable::Create(GameScriptState()); }

TLuaTable* GetQuestElementUsers(MGGame*, str sElement) {
  TLuaTable* pTable = NewScriptTable();
  MGQuestElement* pQuestElement = FindQuestElementChecked(sElement);
  if (!pQuestElement) {
    StopGameWindow();
    return pTable;
  }
  int iIndex = 1;
  for (MGCharacter* pUser : pQuestElement->GetUsers()) {
    if (pTable) pTable->Assign(iIndex++, pUser->GetName());
  }
  return pTable;
}

bool IsCharacterUsingQuestElement(MGGame*, str sElement, str sCharacter) {
  MGQuestElement* pQuestElement = FindQuestElement(sElement);
  HX2D_CHECK_OR(pQuestElement != NULL, ERROR_NULL_POINTER, false);
  for (MGCharacter* pUser : pQuestElement->GetUsers()) {
    if (pUser->GetName() == sCharacter) return true;
  }
  return false;
}

int ChangeDepositZone(MGGame*, str sElement, str sLastFoodStock, str sNewStock) {
  MGQuestElement* pQuestElement = FindQuestElement(sElement);
  HX2D_CHECK(pQuestElement != NULL, ERROR_NULL_POINTER);
  MGFoodStock* pNewStock = dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, sNewStock));
  HX2D_CHECK(pNewStock != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pQuestElement->ChangeDepositZone( sLastFoodStock, pNewStock ));
  return 0;
}

// ---- Tome lists ----

// The names of the quests that pass, in name order.
template <class Keep>
TLuaTable* QuestList(Keep keep) {
  TLuaTable* pTable = NewScriptTable();
  int iIndex = 1;
  for (const auto& entry : HX2DObjectManager::GetNameMap(Class::MG_QUEST)) {
    MGQuest* pQuest = dynamic_cast<MGQuest*>(entry.second);
    if (pQuest && keep(*pQuest) && pTable) pTable->Assign(iIndex++, entry.first);
  }
  return pTable;
}

// Shown and currently in the tome, not completed, primary or not, in progress or not.
bool IsListedOpen(MGQuest& quest, bool bPrimary, bool bInProgress) {
  return quest.IsDisplayedInTome() && quest.IsCurrentlyInTome() && !quest.IsCompleted() &&
         quest.IsPrimaryQuest() == bPrimary && quest.IsInProgress() == bInProgress;
}

TLuaTable* GetQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return q.IsDisplayedInTome() && q.IsCurrentlyInTome(); });
}
TLuaTable* GetPrimaryBegunQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return IsListedOpen(q, true, false); });
}
TLuaTable* GetSecondaryBegunQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return IsListedOpen(q, false, false); });
}
TLuaTable* GetPrimaryInProgressQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return IsListedOpen(q, true, true); });
}
TLuaTable* GetSecondaryInProgressQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return IsListedOpen(q, false, true); });
}
TLuaTable* GetPrimaryCompletedQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return q.IsDisplayedInTome() && q.IsCompleted() && q.IsPrimaryQuest(); });
}
TLuaTable* GetSecondaryCompletedQuestsToDisplay(MGGame*) {
  return QuestList([](MGQuest& q) { return q.IsDisplayedInTome() && q.IsCompleted() && !q.IsPrimaryQuest(); });
}

// Where the game keeps the bestiary's page names (MGGame::GetBestiaryPageName).
enum : size_t { kPageFaery = 0, kPageChimere = 5, kPageGnome = 6, kPagePixie = 8, kPageDryade = 9 };

} // namespace

namespace {

// The pages as the game and the quests hold their names (valid while nothing is made or deleted), sorted, each
// once, into vPages emptied first: its room serves again for the next count.
void GatherBestiaryPages(MGGame* pGame, std::vector<const str*>& vPages) {
  vPages.clear();
  for (size_t uPage : {kPageFaery, kPagePixie, kPageGnome, kPageDryade})
    vPages.push_back(&pGame->GetBestiaryPageName(uPage));
  // A villager without a pet has no chimera to show. Nothing here registers an object: the names are read in place.
  for (const auto& entry : HX2DObjectManager::ViewNameMap(Class::MG_CHARACTER)) {
    MGCharacter* pCharacter = HX2DCast<MGCharacter>(entry.second);
    MGAnimal* pPet = pCharacter ? pCharacter->GetAnimal() : nullptr;
    if (pPet && pPet->GetType() == AnimalType::CHIMERE) {
      vPages.push_back(&pGame->GetBestiaryPageName(kPageChimere));
      break;
    }
  }
  for (const auto& entry : HX2DObjectManager::ViewNameMap(Class::MG_QUEST)) {
    MGQuest* pQuest = HX2DCast<MGQuest>(entry.second);
    if (!pQuest || !(pQuest->HasBegun() || pQuest->IsCompleted() || pQuest->IsTested())) continue;
    for (const str& sPage : pQuest->GetBestiaryPages()) vPages.push_back(&sPage);
  }
  std::sort(vPages.begin(), vPages.end(), [](const str* pA, const str* pB) { return *pA < *pB; });
  vPages.erase(std::unique(vPages.begin(), vPages.end(), [](const str* pA, const str* pB) { return *pA == *pB; }),
               vPages.end());
}

} // namespace

std::vector<str> MGBestiaryPagesToDisplay(MGGame* pGame) {
  std::vector<const str*> vNames;
  GatherBestiaryPages(pGame, vNames);
  std::vector<str> vPages;
  vPages.reserve(vNames.size());
  for (const str* pName : vNames) vPages.push_back(*pName);
  return vPages;
}

size_t MGCountBestiaryPages(MGGame* pGame) {
  if (!pGame) return 0;
  // The pages change a few times a game and are asked for every frame: they are gathered again only once a
  // villager (with its pet) or a quest came or went (a new game and a loaded one make every object anew), a pet
  // turned into another kind, a quest changed its flags or the game read its page names, or for another game.
  struct Counted {
    const MGGame* m_pGame = nullptr;
    uint64_t m_uVillagers = 0;
    uint64_t m_uQuests = 0;
    uint64_t m_uRevision = 0;
    size_t m_uPages = 0;
  };
  static Counted s_counted;
  const uint64_t uVillagers = HX2DObjectManager::GetRegistrationCount(Class::MG_CHARACTER);
  const uint64_t uQuests = HX2DObjectManager::GetRegistrationCount(Class::MG_QUEST);
  const uint64_t uRevision = MGBestiaryRevision::Get();
  if (s_counted.m_pGame == pGame && s_counted.m_uVillagers == uVillagers && s_counted.m_uQuests == uQuests &&
      s_counted.m_uRevision == uRevision)
    return s_counted.m_uPages;
  static std::vector<const str*> s_vNames;
  GatherBestiaryPages(pGame, s_vNames);
  s_counted = Counted{pGame, uVillagers, uQuests, uRevision, s_vNames.size()};
  return s_counted.m_uPages;
}

namespace {

TLuaTable* GetBestiaryPagesToDisplay(MGGame* pGame) {
  const std::vector<str> vPages = MGBestiaryPagesToDisplay(pGame);
  TLuaTable* pTable = NewScriptTable();
  int iIndex = 1;
  for (const str& sPage : vPages) {
    if (pTable) pTable->Assign(iIndex++, sPage);
  }
  return pTable;
}

// Two things the quest scripts ask of the interface: a message of the information panel and a task of the task
// list. Without the windows they show nothing.
int DisplayInformation(MGGame*, str sText, str sImage, str sQuestName, int iFaerieGain, str sCallback, bool bSave) {
  if (MGIQuestInterface* pUI = MGIQuestInterface::Get())
    HX2D_REPORT(pUI->DisplayInformation( sText, sImage, sQuestName, iFaerieGain, sCallback, bSave ));
  return 0;
}

int PushTask(MGGame*, str sText, str sId, float fPriority) {
  if (MGIQuestInterface* pUI = MGIQuestInterface::Get())
    pUI->PushTask(sText, sId, std::isfinite(fPriority) ? fPriority : 0.f);
  return 0;
}

const MGLuaGlobal<> kConstructors[] = {
    {"Quest", MGLuaFunction<&Construct<&BuildQuest>>},
    {"Quest_Element", MGLuaFunction<&Construct<&BuildQuestElement>>},
};

// In the order of the game's table of globals.
const MGLuaGlobal<> kGlobals[] = {
    {"CompleteQuest", MGLuaInstanceMethod<&CompleteQuest>},
    {"IsQuestCompleted", MGLuaInstanceMethod<&IsQuestCompleted>},
    {"CompleteQuestElement", MGLuaInstanceMethod<&CompleteQuestElement>},
    {"ForceQuestElement", MGLuaInstanceMethod<&ForceQuestElement>},
    {"StopQuestElement", MGLuaInstanceMethod<&StopQuestElement>},
    {"IsQuestElementCompleted", MGLuaInstanceMethod<&IsQuestElementCompleted>},
    {"IsQuestElementBegin", MGLuaInstanceMethod<&IsQuestElementBegin>},
    {"IsFirstClicked", MGLuaInstanceMethod<&IsFirstClicked>},
    {"SetQuestElementActivated", MGLuaInstanceMethod<&SetQuestElementActivated>},
    {"DisplayQuestElementInTome", MGLuaInstanceMethod<&DisplayQuestElementInTome>},
    {"GetNumberOfUsersUsingQuestElement", MGLuaInstanceMethod<&GetNumberOfUsersUsingQuestElement>},
    {"GetQuestElementUsers", MGLuaInstanceMethod<&GetQuestElementUsers>},
    {"IsCharacterUsingQuestElement", MGLuaInstanceMethod<&IsCharacterUsingQuestElement>},
    {"ChangeDepositZone", MGLuaInstanceMethod<&ChangeDepositZone>},
    {"GetQuestsToDisplay", MGLuaInstanceMethod<&GetQuestsToDisplay>},
    {"GetPrimaryBegunQuestsToDisplay", MGLuaInstanceMethod<&GetPrimaryBegunQuestsToDisplay>},
    {"GetSecondaryBegunQuestsToDisplay", MGLuaInstanceMethod<&GetSecondaryBegunQuestsToDisplay>},
    {"GetPrimaryInProgressQuestsToDisplay", MGLuaInstanceMethod<&GetPrimaryInProgressQuestsToDisplay>},
    {"GetSecondaryInProgressQuestsToDisplay", MGLuaInstanceMethod<&GetSecondaryInProgressQuestsToDisplay>},
    {"GetPrimaryCompletedQuestsToDisplay", MGLuaInstanceMethod<&GetPrimaryCompletedQuestsToDisplay>},
    {"GetSecondaryCompletedQuestsToDisplay", MGLuaInstanceMethod<&GetSecondaryCompletedQuestsToDisplay>},
    {"GetBestiaryPagesToDisplay", MGLuaInstanceMethod<&GetBestiaryPagesToDisplay>},
    {"DisplayInformation", MGLuaInstanceMethod<&DisplayInformation>},
    {"PushTask", MGLuaInstanceMethod<&PushTask>},
};

} // namespace

ErrorCodeID MGRegisterQuestConstructors(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }
ErrorCodeID MGRegisterQuestGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGQuestFromSave(MGGame*, TLuaTable* pTable) { return QuestFromSave(pTable); }
int MGQuestElementFromSave(MGGame*, TLuaTable* pTable) { return QuestElementFromSave(pTable); }
