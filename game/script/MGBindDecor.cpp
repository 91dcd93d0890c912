// The level's decor: the constructors of the animated pictures, still pictures, fading pictures, tree plots, fogs
// and zones the level design scripts call once per object, the picture and position entries that multi-picture
// objects take from the pending list, and the switch that starts a fade.
#include "game/script/MGBindDecor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DMultiRenderableObject.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGFadingObject.h"
#include "game/world/MGFog.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGStaticObject.h"
#include "game/world/MGZone.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The decor belongs to a running game: once it has closed, the globals stay defined but only warn.
bool IsGameRunning() {
  if (MGGame::GetInstance()) return true;
  HX2D_WARNING("A decor global was called with no game running; it does nothing");
  return false;
}

// The bound constructor of a builder: a handle whatever happens, the game window stopped on a failure.
template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  return IsGameRunning() ? MGFinishConstructor(pfnBuild(pTable)) : 0;
}

// A picture or a position of the object whose constructor encloses the entry in the script (a source, a shop
// object): left on the pending list for it to claim. Neither reads anything that can be wrong.
ErrorCodeID BuildImageEntry(TLuaTable* pTable) {
  HX2DImageMultipleDesc* pEntry = new (std::nothrow) HX2DImageMultipleDesc();
  HX2D_CHECK(pEntry != NULL, ERROR_NULL_POINTER);
  HX2DImageMultipleDesc::LoadFromLua(pTable, pEntry);
  PushPendingObject(pEntry);
  return 0;
}

ErrorCodeID BuildPositionEntry(TLuaTable* pTable) {
  HX2DPositionMultipleDesc* pEntry = new (std::nothrow) HX2DPositionMultipleDesc();
  HX2D_CHECK(pEntry != NULL, ERROR_NULL_POINTER);
  HX2DPositionMultipleDesc::LoadFromLua(pTable, pEntry);
  PushPendingObject(pEntry);
  return 0;
}

ErrorCodeID BuildAnimatedObject(TLuaTable* pTable) {
  return MGBuildNamedObject<MGAnimatedObject, MGAnimatedObjectDesc>(pTable, Class::MG_ANIMATED_OBJECT, true,
                                                                    &MGAnimatedObject::LoadFromLua);
}

ErrorCodeID BuildStaticObject(TLuaTable* pTable) {
  return MGBuildNamedObject<MGStaticObject, MGStaticObjectDesc>(pTable, Class::MG_STATIC_OBJECT, true,
                                                                &MGStaticObject::LoadFromLua);
}

ErrorCodeID BuildFadingObject(TLuaTable* pTable) {
  return MGBuildNamedObject<MGFadingObject, MGFadingObjectDesc>(pTable, Class::MG_FADING_OBJECT, true,
                                                                &MGFadingObject::LoadFromLua);
}

// A tree plot is a plain static object, named, numbered and found under the tree-population class.
ErrorCodeID BuildTreePopulation(TLuaTable* pTable) {
  return MGBuildNamedObject<MGStaticObject, MGStaticObjectDesc>(pTable, Class::MG_TREE_POPULATION, true,
                                                                &MGStaticObject::LoadFromLua);
}

ErrorCodeID BuildFog(TLuaTable* pTable) {
  return MGBuildClassNamedObject<MGFog, MGFogDesc>(pTable, &MGFog::LoadFromLua);
}

ErrorCodeID BuildZone(TLuaTable* pTable) {
  return MGBuildClassNamedObject<MGZone, MGZoneDesc>(pTable, &MGZone::LoadFromLua);
}

// Starts (true) or stops a fading object's fade. An unknown name is reported and stops the game window's work.
void SetFading(str sName, bool bFading) {
  if (!IsGameRunning()) return;
  MGFadingObject* pObject = dynamic_cast<MGFadingObject*>(
      HX2DObjectManager::GetObject(Class::MG_FADING_OBJECT, ResolveObjectName(sName)));
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) {
    MGHost::Get()->SetGameWindowError();
    return;
  }
  pObject->SetFading(bFading);
}

// ---- Save-state appliers: a save block names a decor object the level built, and gives back its state; none
// stops the loading (MGFindSavedObject) ----

ErrorCodeID ApplyAnimatedObject(TLuaTable* pTable) {
  MGAnimatedObject* pObject = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_ANIMATED_OBJECT, pObject ));
  MGApplySavedPlace(pTable, pObject);
  // 0 (or none) keeps the animation that runs; one the object does not have refuses the block.
  const Animation::AnimationID eAnim = MGAnimatedObject::ReadSavedAnim(pTable);
  if (eAnim != 0) HX2D_CALL(pObject->SetAnim( eAnim, true ));
  return 0;
}

template <ClassID kClass>
ErrorCodeID ApplyStaticObject(TLuaTable* pTable) {
  MGStaticObject* pObject = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, kClass, pObject ));
  MGApplySavedPlace(pTable, pObject);
  return 0;
}

ErrorCodeID ApplyFadingObject(TLuaTable* pTable) {
  MGFadingObject* pObject = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_FADING_OBJECT, pObject ));
  MGApplySavedPlace(pTable, pObject);
  if (HX2DImageInterface* pImage = pObject->GetImage()) {
    // An alpha outside [0, 1] (a hand-edited save) is no opacity an image can draw: brought into the range.
    pImage->SetAlpha(std::clamp(hx2d_field_detail::ReadFloat(pTable, "alpha", pImage->GetAlpha()), 0.f, 1.f));
  }
  pObject->SetFading(pTable->GetBoolean("fading", true));
  return 0;
}

// A fog comes back where it was and drifts again from there.
ErrorCodeID ApplyFog(TLuaTable* pTable) {
  MGFog* pFog = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_FOG, pFog ));
  MGApplySavedPlace(pTable, pFog);
  pFog->StartDrift();
  return 0;
}

// In the order of the game's table of globals.
const MGLuaGlobal<> kGlobals[] = {
    {"Image", MGLuaFunction<&Construct<&BuildImageEntry>>},
    {"Position", MGLuaFunction<&Construct<&BuildPositionEntry>>},
    {"AnimatedObject", MGLuaFunction<&Construct<&BuildAnimatedObject>>},
    {"StaticObject", MGLuaFunction<&Construct<&BuildStaticObject>>},
    {"FadingObject", MGLuaFunction<&Construct<&BuildFadingObject>>},
    {"TreePopulation", MGLuaFunction<&Construct<&BuildTreePopulation>>},
    {"Fog", MGLuaFunction<&Construct<&BuildFog>>},
    {"Zone", MGLuaFunction<&Construct<&BuildZone>>},
    {"SetFading", MGLuaFunction<&SetFading>},
};

} // namespace

ErrorCodeID MGRegisterDecorGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGAnimatedObjectFromSave(MGGame*, TLuaTable* pTable) { return MGFinishConstructor(ApplyAnimatedObject(pTable)); }
int MGStaticObjectFromSave(MGGame*, TLuaTable* pTable) {
  return MGFinishConstructor(ApplyStaticObject<Class::MG_STATIC_OBJECT>(pTable));
}
int MGFadingObjectFromSave(MGGame*, TLuaTable* pTable) { return MGFinishConstructor(ApplyFadingObject(pTable)); }
int MGFogFromSave(MGGame*, TLuaTable* pTable) { return MGFinishConstructor(ApplyFog(pTable)); }
int MGTreePopulationFromSave(MGGame*, TLuaTable* pTable) {
  return MGFinishConstructor(ApplyStaticObject<Class::MG_TREE_POPULATION>(pTable));
}
