// The records of game-wide state: GameInfos, the first call of "config/init.cfg" and of every save file, and the
// saved-timer record.
#include "game/script/MGBindGameInfos.h"

#include <memory>
#include <new>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"

namespace {

// GameInfos{ ... }: the record applies itself to the game (MGGame::ApplyGameInfos); its first failed check stops
// the loading.
int GameInfos(MGGame* pGame, TLuaTable* pTable) { return MGFinishConstructor(pGame->ApplyGameInfos(pTable)); }

const MGLuaGlobal<> kGlobals[] = {
    {"GameInfos", MGLuaInstanceMethod<&GameInfos>},
};

ErrorCodeID BuildTimerFromSave(TLuaTable* pTable) {
  HX2DTimerDesc TimerDesc;
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, &TimerDesc, HX2DObjectManager::GetAvailableName( Class::HX2D_TIMER ), HX2DObjectManager::GetAvailableID( Class::HX2D_TIMER ) ));
  HX2D_CALL(HX2DTimer::LoadFromLua( pTable, &TimerDesc ));
  // A level script may already have made a timer of that name (CreateTimer): it takes the saved state, where a
  // second timer of the same name could not be registered and the saved state would be lost.
  HX2DObjectManager::NameMap timers = HX2DObjectManager::GetNameMap(Class::HX2D_TIMER);
  HX2DObjectManager::NameMap::const_iterator itTimer = timers.find(TimerDesc.m_sName);
  if (itTimer != timers.end()) {
    HX2DTimer* pTimer = dynamic_cast<HX2DTimer*>(itTimer->second);
    HX2D_CHECK(pTimer != NULL, ERROR_WRONG_TYPE);
    TimerDesc.m_ObjectID = pTimer->GetID();
    HX2D_CALL(pTimer->Create( &TimerDesc ));
    return 0;
  }
  std::unique_ptr<HX2DTimer> pTimer(new (std::nothrow) HX2DTimer());
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pTimer->Create( &TimerDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pTimer.get() ));
  pTimer.release();
  return 0;
}

} // namespace

ErrorCodeID MGRegisterGameInfosGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGTimerFromSave(MGGame*, TLuaTable* pTable) { return MGFinishConstructor(BuildTimerFromSave(pTable)); }
