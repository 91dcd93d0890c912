// The places villagers work at, the food stocks they fill, the items that come and go, and the named timers of the
// level scripts: the constructors the level design scripts call once per object, the records a save applies to
// them, and the functions scripts act on them with. A function answering an int reports what goes wrong and
// answers 1; the others also stop the game window's work, as every constructor failure does.
#include "game/script/MGBindSources.h"

#include <cmath>
#include <memory>
#include <new>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGIllimitedSource.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGRegenerableSource.h"
#include "game/world/MGSage.h"
#include "game/world/MGStaticObject.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"

namespace {

using hx2d_field_detail::ReadFloat;
using hx2d_field_detail::ReadInt;

// The sources belong to a running game: once it has closed, the globals stay defined but only warn.
bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("A source global was called with no game running; it does nothing");
  return false;
}

template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  return IsGameRunning() ? MGFinishConstructor(pfnBuild(pTable)) : 0;
}

void StopGameWindow() { MGHost::Get()->SetGameWindowError(); }

// The pictures written inside the source's table, each an Image{} entry.
void ClaimImages(MGSourceDesc* pDesc) {
  ClaimPendingObjects([pDesc](HX2DBase* pObject) {
    HX2DImageMultipleDesc* pImage = dynamic_cast<HX2DImageMultipleDesc*>(pObject);
    if (!pImage) return false;
    pDesc->m_lImageDescs.push_back(pImage);
    return true;
  });
}

// A source that starts full: the maximum is the whole part of "stock_max_value", the stock the number itself.
void LoadFullStock(const TLuaTable* pTable, MGDepletableSourceDesc* pDesc) {
  pDesc->m_iStockMaxValue = ReadInt(pTable, "stock_max_value", 0);
  pDesc->m_fCurrentStock = ReadFloat(pTable, "stock_max_value", 0.f);
}

// The drop positions of a work place lie where villagers can stand.
ErrorCodeID CheckDropPositionsWalkable(const MGSourceDesc& desc) {
  const MGGraph* pGraph = MGGraph::GetInstance();
  HX2D_CHECK(pGraph != NULL, ERROR_NULL_POINTER);
  for (const SourcePosition& position : desc.m_lDropPositions) {
    HX2D_CHECK(pGraph->IsPositionInThePath( position.m_vPosition ), ERROR_WRONG_LUA_VALUE);
  }
  return 0;
}

// The kind of source the table asks for, with its description: unlimited (the default), depletable, or
// regenerable when "regeneration_time" is given.
ErrorCodeID NewWorkPlace(TLuaTable* pTable, std::unique_ptr<MGSource>& pSource, std::unique_ptr<MGSourceDesc>& pDesc) {
  if (pTable->GetBoolean("unlimited", true)) {
    pSource.reset(new (std::nothrow) MGIllimitedSource());
    pDesc.reset(new (std::nothrow) MGIllimitedSourceDesc());
  } else {
    const float fRegenerationTime = ReadFloat(pTable, "regeneration_time", -1.f);
    MGDepletableSourceDesc* pDepletableDesc = nullptr;
    if (fRegenerationTime == -1.f) {
      pSource.reset(new (std::nothrow) MGDepletableSource());
      pDepletableDesc = new (std::nothrow) MGDepletableSourceDesc();
    } else {
      pSource.reset(new (std::nothrow) MGRegenerableSource());
      MGRegenerableSourceDesc* pRegenerableDesc = new (std::nothrow) MGRegenerableSourceDesc();
      if (pRegenerableDesc) pRegenerableDesc->m_fRegenerationTime = fRegenerationTime;
      pDepletableDesc = pRegenerableDesc;
    }
    pDesc.reset(pDepletableDesc);
    if (pDepletableDesc) LoadFullStock(pTable, pDepletableDesc);
  }
  HX2D_CHECK(pSource != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID BuildInteractiveZone(TLuaTable* pTable) {
  std::unique_ptr<MGSource> pSource;
  std::unique_ptr<MGSourceDesc> pDesc;
  HX2D_CALL(NewWorkPlace( pTable, pSource, pDesc ));
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc.get(), "", HX2DObjectManager::GetAvailableID( Class::MG_SOURCE ) ));
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, pDesc.get() ));
  HX2D_CALL(MGSource::LoadFromLua( pTable, pDesc.get(), true ));
  if (pDesc->m_bUseDropPosition) HX2D_CALL(CheckDropPositionsWalkable( *pDesc ));
  ClaimImages(pDesc.get());
  // The source registers itself once it is built.
  HX2D_CALL(pSource->Create( pDesc.get() ));
  pSource.release();
  return 0;
}

ErrorCodeID BuildDepositZone(TLuaTable* pTable) {
  std::unique_ptr<MGFoodStock> pStock(new (std::nothrow) MGFoodStock());
  HX2D_CHECK(pStock != NULL, ERROR_NULL_POINTER);
  MGFoodStockDesc desc;
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, &desc, HX2DObjectManager::GetAvailableName( Class::MG_SOURCE ), HX2DObjectManager::GetAvailableID( Class::MG_SOURCE ) ));
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, &desc ));
  desc.m_fCurrentStock = ReadFloat(pTable, "current_stock", 0.f);
  desc.m_iStockMaxValue = ReadInt(pTable, "stock_max_value", 0);
  HX2D_CALL(MGSource::LoadFromLua( pTable, &desc, false ));
  desc.m_bUseAsFoodReserve = pTable->GetBoolean("use_as_food_reserve", false);
  ClaimImages(&desc);
  HX2D_CALL(pStock->Create( &desc ));
  pStock.release();
  return 0;
}

ErrorCodeID BuildCollectionObject(TLuaTable* pTable) {
  return MGBuildNamedObject<MGCollectionObject, MGCollectionObjectDesc>(pTable, Class::MG_COLLECTION_OBJECT, true,
                                                                        &MGCollectionObject::LoadFromLua);
}

// The saved use counts of one list: {x, y, count} entries.
template <void (MGSource::*pfnSetUseCount)(int, const TVec2&)>
ErrorCodeID ApplyUseCounts(const TLuaTable* pTable, const char* sKey, MGSource* pSource) {
  std::unique_ptr<TLuaTable> pList(pTable->GetTable(sKey));
  if (!pList) return 0;
  const int iSize = pList->GetSize();
  for (int i = 1; i <= iSize; ++i) {
    std::unique_ptr<TLuaObjectWrapper> value(pList->GetField(i));
    if (!value) value = std::make_unique<TLuaObjectWrapper>();
    HX2D_CHECK(value->IsTable(), ERROR_WRONG_LUA_VALUE);
    std::unique_ptr<TLuaTable> pEntry(pList->GetTable(i));
    HX2D_CHECK(pEntry != NULL, ERROR_WRONG_LUA_VALUE);
    const double dX = pEntry->GetNumber(1, 0.0);
    const double dY = pEntry->GetNumber(2, 0.0);
    const double dCount = pEntry->GetNumber(3, 0.0);
    // A count is a whole number of villagers; what is not a finite number counts none.
    const int iCount = std::isfinite(dCount) && dCount > 0.0 && dCount < 1e9 ? static_cast<int>(dCount) : 0;
    (pSource->*pfnSetUseCount)(iCount, TVec2(static_cast<float>(dX), static_cast<float>(dY)));
  }
  return 0;
}

ErrorCodeID ApplySource(TLuaTable* pTable) {
  MGSource* pSource = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_SOURCE, pSource ));
  MGApplySavedPlace(pTable, pSource);
  pSource->LoadStateFromLua(pTable);
  if (!pTable->GetBoolean("actived", true)) pSource->ClearDropPositions();
  HX2D_CALL(ApplyUseCounts<&MGSource::SetActionPositionUseCount>( pTable, "used_action_position", pSource ));
  HX2D_CALL(ApplyUseCounts<&MGSource::SetDropPositionUseCount>( pTable, "used_drop_position", pSource ));
  if (MGDepletableSource* pDepletable = dynamic_cast<MGDepletableSource*>(pSource)) {
    pDepletable->SetStockMaxValue(ReadInt(pTable, "stock_max_value", pDepletable->GetStockMaxValue()));
    pDepletable->SetCurrentStock(ReadFloat(pTable, "current_stock", 0.f));
  }
  return 0;
}

ErrorCodeID ApplyStock(TLuaTable* pTable) {
  MGFoodStock* pStock = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_SOURCE, pStock ));
  HX2D_CALL(ApplyUseCounts<&MGSource::SetActionPositionUseCount>( pTable, "used_action_position", pStock ));
  HX2D_CALL(ApplyUseCounts<&MGSource::SetDropPositionUseCount>( pTable, "used_drop_position", pStock ));
  MGApplySavedPlace(pTable, pStock);
  pStock->SetCurrentStock(ReadFloat(pTable, "current_stock", 0.f));
  return 0;
}

ErrorCodeID ApplyCollectionObject(TLuaTable* pTable) {
  MGCollectionObject* pObject = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_COLLECTION_OBJECT, pObject ));
  MGApplySavedPlace(pTable, pObject);
  HX2D_CALL(pObject->SetTimer( ReadFloat( pTable, "timer_length", 0.f ), ReadFloat( pTable, "timer_time_left", 0.f ) ));
  pObject->SetTaken(pTable->GetBoolean("taken", false));
  // The dog's hold on the item comes back with it (a save without the line leaves the level's). A carried item the
  // dog still held (an older game could save one) is let go by the dog, as a take does.
  pObject->SetLabradorized(pTable->GetBoolean("labradorized", pObject->IsLabradorized()));
  if (pObject->IsTaken() && pObject->IsLabradorized()) HX2D_CALL(pObject->ForgetTheDog());
  pObject->SetTimesTaken(ReadInt(pTable, "times_taken", pObject->GetTimesTaken()));
  // Left by the dog before the save: the wait before its fade goes on (a save without the line had none).
  const float fWaitLeft = ReadFloat(pTable, "wait_time_left", -1.f);
  if (fWaitLeft >= 0.f) HX2D_CALL(pObject->SetWaitBeforeFadeTimer( fWaitLeft ));
  return 0;
}

// ---- Sources and collectibles by name ----

// A source (any kind) or the sage; other objects have no first click to give.
void SetFirstClickable(MGGame*, str sName, bool bFirstClickable) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  if (MGSource* pSource = dynamic_cast<MGSource*>(pObject)) pSource->SetFirstClickable(bFirstClickable);
  else if (MGSage* pSage = dynamic_cast<MGSage*>(pObject)) pSage->SetFirstClickable(bFirstClickable);
}

bool IsFirstClickable(MGGame*, str sName) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) {
    StopGameWindow();
    return false;
  }
  if (MGSource* pSource = dynamic_cast<MGSource*>(pObject)) return pSource->IsFirstClickable();
  if (MGSage* pSage = dynamic_cast<MGSage*>(pObject)) return pSage->IsFirstClickable();
  return false;
}

// The villager carries the object of that name (a world object), or nothing for "": a collectible it carried is
// then no longer taken.
void SetTakenObject(MGGame*, str sCharacter, str sObject) {
  HX2DObject* pChar = HX2DObjectManager::GetObject(Class::MG_CHARACTER, sCharacter);
  if (HX2D_REPORT_IF(pChar != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pChar);
  if (HX2D_REPORT_IF(pCharacter != NULL, ERROR_WRONG_TYPE) != 0) return StopGameWindow();
  if (sObject.empty()) {
    pCharacter->SetTakenObject(nullptr);
    return;
  }
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(sObject);
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_WRONG_TYPE) != 0) return StopGameWindow();
  HX2DRenderableObject* pRenderableObject = dynamic_cast<HX2DRenderableObject*>(pObject);
  if (HX2D_REPORT_IF(pRenderableObject != NULL, ERROR_WRONG_TYPE) != 0) return StopGameWindow();
  pCharacter->SetTakenObject(pRenderableObject);
}

// Shows the still picture the collectible the villager carries stands for (on the shelf of curios, in the stone
// circle).
int DisplayDroppedObject(MGGame*, str sCharacter) {
  MGCharacter* pChar = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sCharacter));
  HX2D_CHECK(pChar != NULL, ERROR_NULL_POINTER);
  HX2DRenderableObject* pTakenObject = pChar->GetTakenObject();
  HX2D_CHECK(pTakenObject != NULL, ERROR_NULL_POINTER);
  MGCollectionObject* pCollectionObject = dynamic_cast<MGCollectionObject*>(pTakenObject);
  HX2D_CHECK(pCollectionObject != NULL, ERROR_NULL_POINTER);
  MGStaticObject* pStaticObject = dynamic_cast<MGStaticObject*>(
      HX2DObjectManager::GetObject(Class::MG_STATIC_OBJECT, pCollectionObject->GetObjectToDisplayAfterDeposit()));
  HX2D_CHECK(pStaticObject != NULL, ERROR_NULL_POINTER);
  pStaticObject->SetVisible(true);
  return 0;
}

// The first hidden collectible of that type not yet delivered appears at (x, y) for one of its lifetimes.
void ShowCollectionObjectOnScreen(MGGame*, float fX, float fY, int iType) {
  if (!std::isfinite(fX) || !std::isfinite(fY)) {
    HX2D_WARNING("ShowCollectionObjectOnScreen refuses a position that is not a number");
    return;
  }
  std::vector<HX2DObject*> vObjects;
  HX2DObjectManager::GetObjectList(Class::MG_COLLECTION_OBJECT, vObjects);
  for (HX2DObject* pObject : vObjects) {
    MGCollectionObject* pCollectible = dynamic_cast<MGCollectionObject*>(pObject);
    if (!pCollectible || pCollectible->GetType() != iType || pCollectible->GetTimesTaken() > 1 ||
        pCollectible->IsVisible())
      continue;
    pCollectible->SetPosition(TVec2(fX, fY), true);
    pCollectible->SetVisible(true);
    const float fLength = static_cast<float>(
        g_pRandom ? g_pRandom->RandRange(pCollectible->GetTempsMin(), pCollectible->GetTempsMax())
                  : pCollectible->GetTempsMin());
    if (HX2D_REPORT(pCollectible->SetTimer( fLength, fLength )) != 0) StopGameWindow();
    return;
  }
}

// ---- Named timers ----

HX2DTimer* FindTimer(const str& sName) {
  return dynamic_cast<HX2DTimer*>(HX2DObjectManager::GetObject(Class::HX2D_TIMER, sName));
}

// Starts counting fLength seconds under the name, calling the Lua function sCallback at the end: the timer of that
// name starts again, or a new one is made.
int CreateTimer(MGGame*, str sName, float fLength, str sCallback) {
  // A length that is not a finite number, or negative, would never end.
  HX2D_CHECK(std::isfinite(fLength) && fLength >= 0.f, ERROR_WRONG_VALUE);
  const HX2DObjectManager::NameMap timers = HX2DObjectManager::GetNameMap(Class::HX2D_TIMER);
  const auto itTimer = timers.find(sName);
  if (HX2DTimer* pExisting = itTimer != timers.end() ? dynamic_cast<HX2DTimer*>(itTimer->second) : nullptr) {
    pExisting->Restart(fLength, sCallback);
    return 0;
  }
  std::unique_ptr<HX2DTimer> pTimer(new (std::nothrow) HX2DTimer());
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  HX2DTimerDesc TimerDesc;
  TimerDesc.m_sName = sName;
  TimerDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::HX2D_TIMER);
  TimerDesc.m_fLength = fLength;
  TimerDesc.m_fTimeLeft = fLength;
  TimerDesc.m_sEndCallback = sCallback;
  HX2D_CALL(pTimer->Create( &TimerDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pTimer.get() ));
  pTimer.release();
  return 0;
}

int StartTimer(MGGame*, str sName) {
  HX2DTimer* pTimer = FindTimer(sName);
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  pTimer->SetPaused(false);
  return 0;
}

int PauseTimer(MGGame*, str sName) {
  HX2DTimer* pTimer = FindTimer(sName);
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  pTimer->SetPaused(true);
  return 0;
}

int StopTimer(MGGame*, str sName) {
  HX2DTimer* pTimer = FindTimer(sName);
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  pTimer->Reset();
  return 0;
}

// The registry deletes the timer once the running update pass is over, so a timer's own callback may delete it.
int DeleteTimer(MGGame*, str sName) {
  HX2DTimer* pTimer = FindTimer(sName);
  HX2D_CHECK(pTimer != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(HX2DObjectManager::UnRegisterObject( pTimer->GetID() ));
  return 0;
}

// ---- Stocks ----

MGDepletableSource* FindDepletableSource(const str& sName) {
  return dynamic_cast<MGDepletableSource*>(
      HX2DObjectManager::GetObject(Class::MG_SOURCE, ResolveObjectName(sName)));
}

int ResetSource(MGGame*, str sSource) {
  MGDepletableSource* pSource = FindDepletableSource(sSource);
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  pSource->ResetStock();
  return 0;
}

int SetStockMaxValue(MGGame*, str sSource, int iMax) {
  MGDepletableSource* pSource = FindDepletableSource(sSource);
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  pSource->SetStockMaxValue(iMax);
  return 0;
}

// One work step of fTime milliseconds on the source by the villager, at its efficiency in the competence of what
// it is doing, times fFactor.
int StockDiminution(MGGame*, str sCharacter, str sSource, float fFactor, float fTime) {
  MGSource* pSource = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, sSource));
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  MGCharacter* pChar = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, sCharacter));
  HX2D_CHECK(pChar != NULL, ERROR_NULL_POINTER);
  MGCharacterBrain* pBrain = pChar->GetBrain();
  MGAction* pCurrentIntention = pBrain ? pBrain->GetCurrentIntention() : nullptr;
  // The competence comes from what the villager is doing: a villager doing nothing works at nothing.
  HX2D_CHECK(pCurrentIntention != NULL, ERROR_NULL_POINTER);
  const float fEfficiency = pChar->GetWorkEfficiency(pCurrentIntention->GetCompetenceUsed(), false);
  pSource->DiminishStock(fTime, fEfficiency * fFactor);
  return 0;
}

// In the order of the game's table of globals.
const MGLuaGlobal<> kConstructors[] = {
    {"InteractiveZone", MGLuaFunction<&Construct<&BuildInteractiveZone>>},
    {"DepositZone", MGLuaFunction<&Construct<&BuildDepositZone>>},
    {"CollectionObject", MGLuaFunction<&Construct<&BuildCollectionObject>>},
};

const MGLuaGlobal<> kRecords[] = {
    {"Source", MGLuaFunction<&Construct<&ApplySource>>},
    {"Stock", MGLuaFunction<&Construct<&ApplyStock>>},
};

const MGLuaGlobal<> kFunctions[] = {
    {"SetFirstClickable", MGLuaInstanceMethod<&SetFirstClickable>},
    {"IsFirstClickable", MGLuaInstanceMethod<&IsFirstClickable>},
    {"SetTakenObject", MGLuaInstanceMethod<&SetTakenObject>},
    {"DisplayDroppedObject", MGLuaInstanceMethod<&DisplayDroppedObject>},
    {"ShowCollectionObjectOnScreen", MGLuaInstanceMethod<&ShowCollectionObjectOnScreen>},
    {"CreateTimer", MGLuaInstanceMethod<&CreateTimer>},
    {"StartTimer", MGLuaInstanceMethod<&StartTimer>},
    {"PauseTimer", MGLuaInstanceMethod<&PauseTimer>},
    {"StopTimer", MGLuaInstanceMethod<&StopTimer>},
    {"DeleteTimer", MGLuaInstanceMethod<&DeleteTimer>},
    {"ResetSource", MGLuaInstanceMethod<&ResetSource>},
    {"SetStockMaxValue", MGLuaInstanceMethod<&SetStockMaxValue>},
    {"StockDiminution", MGLuaInstanceMethod<&StockDiminution>},
};

} // namespace

ErrorCodeID MGRegisterSourceGlobals(lua_State* L) { return MGRegisterGlobals(L, kConstructors); }

ErrorCodeID MGRegisterSourceRecordGlobals(lua_State* L) { return MGRegisterGlobals(L, kRecords); }

ErrorCodeID MGRegisterSourceFunctionGlobals(lua_State* L) { return MGRegisterGlobals(L, kFunctions); }

int MGCollectionObjectFromSave(MGGame*, TLuaTable* pTable) { return MGFinishConstructor(ApplyCollectionObject(pTable)); }
