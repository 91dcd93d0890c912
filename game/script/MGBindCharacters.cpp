// The villagers' constructor: Character{ type = "gnome", ... } builds a villager of that kind, named from the kind's
// name pool unless the table names it (as a saved game does), with the actions written inside its table as its
// first intentions. The object functions that act on one villager: SetDraggable, SetPickable.
#include "game/script/MGBindCharacters.h"

#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGRandom.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGDryade.h"
#include "game/world/MGFarfadet.h"
#include "game/world/MGGnome.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGPixies.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"

namespace {

bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("Character was called with no game running; it does nothing");
  return false;
}

// The villager and its description for a type word, exactly as scripts and saved games write it.
template <class TCharacter, class TDesc>
void Make(std::unique_ptr<MGCharacter>& pChar, std::unique_ptr<MGCharacterDesc>& pCharDesc) {
  pChar.reset(new TCharacter());
  pCharDesc.reset(new TDesc());
}

// A name of the pool that no object bears, drawn at random; "" when every one is taken.
str DrawFreeName(std::vector<str> vNames) {
  while (!vNames.empty()) {
    const int iIndex = MGRandom::Index(static_cast<int>(vNames.size()));
    if (IsFreeObjectName(vNames[iIndex])) return vNames[iIndex];
    vNames.erase(vNames.begin() + iIndex);
  }
  return str();
}

// ppBuilt, when given, receives the villager once it is made.
ErrorCodeID BuildCharacter(TLuaTable* pTable, MGCharacter** ppBuilt = nullptr) {
  const str sType = pTable->GetString("type", "");
  HX2D_CHECK(sType != "", ERROR_SAVE_VALUE_MISSING);

  std::unique_ptr<MGCharacter> pChar;
  std::unique_ptr<MGCharacterDesc> pCharDesc;
  if (sType == "farfadet") Make<MGFarfadet, MGFarfadetDesc>(pChar, pCharDesc);
  else if (sType == "gnome") Make<MGGnome, MGGnomeDesc>(pChar, pCharDesc);
  else if (sType == "pixie") Make<MGPixies, MGPixiesDesc>(pChar, pCharDesc);
  else if (sType == "dryade") Make<MGDryade, MGDryadeDesc>(pChar, pCharDesc);
  TScript* pScript = GameScript();
  std::unique_ptr<TLuaTable> pNameTable(pChar && pScript ? pScript->GetGlobalTable("names_" + sType) : nullptr);
  HX2D_CHECK(pChar != NULL && pCharDesc != NULL && pNameTable != NULL, ERROR_NULL_POINTER);

  std::vector<str> vNames;
  TLuaObjectWrapper* pKey = nullptr;
  while (TLuaObjectWrapper* pEntry = pNameTable->GetNext(&pKey)) {
    std::unique_ptr<TLuaObjectWrapper> pValue(pEntry);
    vNames.push_back(pValue->AsString());
  }
  pNameTable.reset();

  // A table that names its villager (a saved one) needs no name of the pool; a new villager needs a free one.
  const str sDefaultName = DrawFreeName(vNames);
  if (pTable->GetString("name", "").empty()) {
    HX2D_CHECK(sDefaultName != "", ERROR_NULL_POINTER);
  }

  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pCharDesc.get(), sDefaultName, HX2DObjectManager::GetAvailableID( Class::MG_CHARACTER ) ));
  HX2D_CALL(MGCharacter::LoadFromLua( pTable, pCharDesc.get() ));
  // The actions written inside the table, claimed from the last: the brain takes them last written first.
  ClaimPendingObjects([&](HX2DBase* pObject) {
    auto* pAction = dynamic_cast<MGAction*>(pObject);
    if (!pAction) return false;
    pCharDesc->m_BrainDesc->m_lIntentions.push_back(pAction);
    return true;
  });

  if (HX2D_REPORT(pChar->Create( pCharDesc.get() )) != 0) {
    // Refused before its brain took the actions of its table (a picture or an object it names is missing): they
    // are still the description's, which does not free them.
    if (!pChar->GetBrain() || pChar->GetBrain()->GetIntentions().empty())
      MGReleaseClaimedActions(pCharDesc->m_BrainDesc->m_lIntentions);
    // A villager that made it into the registry stays there, half made, as it is; one that did not is nobody's.
    if (HX2DObjectManager::GetObjectByID(pChar->GetID()) == pChar.get()) pChar.release();
    return 1;
  }
  if (ppBuilt) *ppBuilt = pChar.get();
  pChar.release();
  return 0;
}

int Character(TLuaTable* pTable) { return IsGameRunning() ? MGFinishConstructor(BuildCharacter(pTable)) : 0; }

// The villager of that name (an alias resolved), or null after the report; a script that misses its villager stops
// the game window's work, as every object function without a result does.
MGCharacter* FindCharacter(const str& sName) {
  MGCharacter* pChar =
      dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, ResolveObjectName(sName)));
  if (HX2D_REPORT_IF(pChar != NULL, ERROR_NULL_POINTER) != 0) MGHost::Get()->SetGameWindowError();
  return pChar;
}

// Whether the player may drag the villager away (from a cinematic's place, say).
void SetDraggable(MGGame*, str sName, bool bDraggable) {
  if (MGCharacter* pChar = FindCharacter(sName)) pChar->SetDraggable(bDraggable);
}

// Whether a click picks the villager, before anything drawn in front of it.
void SetPickable(MGGame*, str sName, bool bPickable) {
  if (MGCharacter* pChar = FindCharacter(sName)) pChar->SetPickable(bPickable);
}

// In the order of the game's table of globals.
const MGLuaGlobal<> kGlobals[] = {
    {"Character", MGLuaFunction<&Character>},
    {"SetDraggable", MGLuaInstanceMethod<&SetDraggable>},
    {"SetPickable", MGLuaInstanceMethod<&SetPickable>},
};

} // namespace

ErrorCodeID MGRegisterCharacterGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

MGCharacter* MGConstructCharacter(TLuaTable* pTable) {
  if (!IsGameRunning()) return nullptr;
  MGCharacter* pBuilt = nullptr;
  MGFinishConstructor(BuildCharacter(pTable, &pBuilt));
  return pBuilt;
}
