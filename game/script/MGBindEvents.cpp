// The random events: each event's constructor, the scheduler's configuration, and their save records.
#include "game/script/MGBindEvents.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/quests/MGEvent.h"
#include "game/quests/MGEventManager.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/script/MGSaveReader.h"
#include "sdk/script/TLuaTable.h"

namespace {

// Script calls build events and configure the game's scheduler; before a save runs, the same two
// global names are rebound to the FromSave functions, so its blocks update existing objects
// instead of building new ones. Both scheduler paths look it up here, and null means no game or a
// manager of another type.
MGEventManager* GameEventManager(MGGame* pGame) {
  return pGame ? dynamic_cast<MGEventManager*>(pGame->GetEventManager()) : nullptr;
}

ErrorCodeID BuildEvent(TLuaTable* pTable) {
  return MGBuildNamedObject<MGEvent, MGEventDesc>(pTable, Class::MG_EVENT, false, &MGEvent::LoadFromLua);
}

int Event(TLuaTable* pTable) {
  if (!MGGame::GetInstance()) {
    HX2D_WARNING("Event was called with no game running; it does nothing");
    return 0;
  }
  return MGFinishConstructor(BuildEvent(pTable));
}

// A number missing is reported (ERROR_MISSING_PARAMETER) and leaves the scheduler off: the game goes on without
// random events.
ErrorCodeID ConfigureEventManager(MGGame* pGame, TLuaTable* pTable) {
  MGEventManager* pEventManager = GameEventManager(pGame);
  HX2D_CHECK(pEventManager != NULL, ERROR_NULL_POINTER);
  MGEventManagerDesc desc;
  // Reading comes first, so a failed read returns before Create sees a half-filled description.
  HX2D_CALL(MGEventManager::LoadFromLua( pTable, &desc ));
  HX2D_CALL(pEventManager->Create( desc ));
  return 0;
}

int EventManager(MGGame* pGame, TLuaTable* pTable) {
  // Reported without MGFinishConstructor, unlike Event, so a failure here doesn't stop the game
  // window's work.
  HX2D_REPORT(ConfigureEventManager(pGame, pTable));
  return 0;
}

const MGLuaGlobal<> kGlobals[] = {
    {"Event", MGLuaFunction<&Event>},
    {"EventManager", MGLuaInstanceMethod<&EventManager>},
};

} // namespace

ErrorCodeID MGRegisterEventGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGEventFromSave(MGGame*, TLuaTable* pTable) {
  MGEvent* pEvent = dynamic_cast<MGEvent*>(MGFindSavedObjectOrSkip(pTable, Class::MG_EVENT, "Event"));
  // A block that yields no event is skipped and loading goes on, whereas the decor's appliers
  // treat a missing object as a failure.
  if (!pEvent) return 0;
  return MGFinishSaveRecord(pEvent->ApplySavedState(pTable));
}

int MGEventManagerFromSave(MGGame* pGame, TLuaTable* pTable) {
  // With no scheduler the record is dropped silently.
  if (MGEventManager* pEventManager = GameEventManager(pGame)) pEventManager->ApplySavedState(pTable);
  return 0;
}
