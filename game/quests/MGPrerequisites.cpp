/*
 * Resolves prerequisite names that may belong to three different classes, and reads such names out
 * of Lua tables. One private lookup gives a three-way answer, so that the completion test can pass
 * over a name no class has while the warning pass picks out exactly those names. Nothing is kept
 * between calls: each one looks the names up again.
 */
#include "game/quests/MGPrerequisites.h"

#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/quests/MGTutorialCallback.h"
#include "sdk/script/TLuaTable.h"

namespace {

// Whether the name is done, when some class has it.
enum class Prerequisite { DONE, NOT_DONE, UNKNOWN };

Prerequisite Look(const str& sName) {
  // The first class that has the name decides: a step found but not done answers at once, even
  // when a quest of the same name is completed.
  if (auto* pStep = dynamic_cast<MGTutorialCallback*>(HX2DObjectManager::FindObject(Class::MG_TUTORIAL_CALLBACK, sName)))
    return pStep->IsDone() ? Prerequisite::DONE : Prerequisite::NOT_DONE;
  if (auto* pElement = dynamic_cast<MGQuestElement*>(HX2DObjectManager::FindObject(Class::MG_QUEST_ELEMENT, sName)))
    return pElement->IsCompleted() ? Prerequisite::DONE : Prerequisite::NOT_DONE;
  if (auto* pQuest = dynamic_cast<MGQuest*>(HX2DObjectManager::FindObject(Class::MG_QUEST, sName)))
    return pQuest->IsCompleted() ? Prerequisite::DONE : Prerequisite::NOT_DONE;
  return Prerequisite::UNKNOWN;
}

} // namespace

std::vector<str> MGReadNameList(TLuaTable* pTable, const char* sKey) {
  std::vector<str> vItems;
  // The list table is owned here and released on every return; Lua indices start at 1, so three
  // items are read at 1, 2 and 3.
  std::unique_ptr<TLuaTable> pList(pTable ? pTable->GetTable(sKey) : nullptr);
  if (!pList) return vItems;
  const int iSize = pList->GetSize();
  for (int i = 1; i <= iSize; ++i) vItems.push_back(pList->GetString(i, ""));
  return vItems;
}

bool MGArePrerequisitesCompleted(const std::vector<str>& vNames) {
  for (const str& sName : vNames) {
    if (Look(sName) == Prerequisite::NOT_DONE) return false;
  }
  return true;
}

void MGWarnUnknownPrerequisites(const str& sOwner, const std::vector<str>& vNames) {
  for (const str& sName : vNames) {
    if (Look(sName) == Prerequisite::UNKNOWN) {
      HX2D_WARNING(lw::Format("\"%s\" lists the prerequisite \"%s\", which names no tutorial step, quest element or "
                              "quest: it is passed over",
                              sOwner.c_str(), sName.c_str())
                       .c_str());
    }
  }
}
