#ifndef GAME_SCRIPT_MGLUACONSTRUCTOR_H
#define GAME_SCRIPT_MGLUACONSTRUCTOR_H

// How the Lua constructors are written. A constructor is a Lua global taking one table and answering a handle
// (always 0, whatever happens): level, quest and save scripts call it once per object, and a failure never stops
// the script. Each constructor is two functions: a builder that returns an ErrorCodeID and reports every failing
// step with HX2D_CALL / HX2D_CHECK (the failing expression, its line and file), and the bound function, which
// runs the builder through MGFinishConstructor: a failure then stops the game window's work (its error flag), as
// every constructor failure does. An object the builder allocated is held by a std::unique_ptr until it is
// registered, so a failed step deletes it.
//
//   ErrorCodeID BuildStaticObject(TLuaTable* pTable) {
//     return MGBuildNamedObject<MGStaticObject, MGStaticObjectDesc>(pTable, Class::MG_STATIC_OBJECT, true,
//                                                                   &MGStaticObject::LoadFromLua);
//   }
//   int StaticObject(TLuaTable* pTable) { return MGFinishConstructor(BuildStaticObject(pTable)); }

#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"

class TLuaTable;

// The handle every constructor answers; sets the game window's error flag when the builder failed.
int MGFinishConstructor(ErrorCodeID result);
// How many constructors have failed so far in the run: a script of blocks that must stop at the first refused one
// (the save file) compares it before and after each block.
unsigned MGGetConstructorFailureCount();

// What a save block gives back to a world object the level already built: its place ("positionX", "positionY",
// 0 each; the world's index follows the move) and whether it shows ("visible"; missing: as it is).
void MGApplySavedPlace(const TLuaTable* pTable, HX2DRenderableObject* pObject);

// The object of that class a save block names ("name"), for the blocks a level may have outgrown (a quest, a quest
// element, a knowledge node it no longer has): none is a warning naming the block, and the block is skipped. Never
// an error: the error would refuse every later save of the session.
HX2DObject* MGFindSavedObjectOrSkip(const TLuaTable* pTable, ClassID classID, const char* sBlock);

// The object of that class a save block names, for the blocks whose object the level must still have (a source, a
// decor or shop object); null when none (or no table), the registry reporting the name.
HX2DObject* MGGetSavedObject(const TLuaTable* pTable, ClassID classID);

// The same object as a T: none, or one of another type, is reported (ERROR_NULL_POINTER) and the loading stops, as
// the village would come back without it.
template <class T>
ErrorCodeID MGFindSavedObject(const TLuaTable* pTable, ClassID classID, T*& pObject) {
  pObject = dynamic_cast<T*>(MGGetSavedObject(pTable, classID));
  HX2D_CHECK(pObject != NULL, ERROR_NULL_POINTER);
  return 0;
}

// Claims nothing from the pending-object list.
struct MGNoClaim {
  template <class TDesc>
  ErrorCodeID operator()(TDesc*) const { return 0; }
};

// An object named and numbered by the engine (the class's first free name and id as defaults of "name" and "id"):
// allocate, description with its defaults, "name" and "id", for world objects "positionX", "positionY" and
// "visible", the class's own keys (loadOwn), the pending entries it takes (claim), Create, registration for the
// per-frame update.
template <class TObject, class TDesc, class LoadOwn, class Claim = MGNoClaim>
ErrorCodeID MGBuildNamedObject(TLuaTable* pTable, ClassID classID, bool bWorldObject, LoadOwn loadOwn,
                               Claim claim = Claim()) {
  std::unique_ptr<TObject> pObject(new (std::nothrow) TObject());
  HX2D_CHECK(pObject != nullptr, ERROR_NULL_POINTER);
  TDesc desc;
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, &desc, HX2DObjectManager::GetAvailableName( classID ), HX2DObjectManager::GetAvailableID( classID ) ));
  if constexpr (std::is_base_of<HX2DRenderableObjectDesc, TDesc>::value) {
    if (bWorldObject) HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, &desc ));
  }
  HX2D_CALL(loadOwn( pTable, &desc ));
  HX2D_CALL(claim( &desc ));
  HX2D_CALL(pObject->Create( &desc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pObject.get() ));
  pObject.release();
  return 0;
}

// An object whose class reads its own name and id (Fog, Zone): allocate, description, the class's LoadFromLua,
// Create, registration.
template <class TObject, class TDesc, class Load>
ErrorCodeID MGBuildClassNamedObject(TLuaTable* pTable, Load load) {
  std::unique_ptr<TObject> pObject(new (std::nothrow) TObject());
  HX2D_CHECK(pObject != nullptr, ERROR_NULL_POINTER);
  TDesc desc;
  HX2D_CALL(load( pTable, &desc ));
  HX2D_CALL(pObject->Create( &desc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( pObject.get() ));
  pObject.release();
  return 0;
}

// An action (an intention nested in a villager's, a creature's or a quest element's table): the description first,
// so that nothing is allocated for a table that does not load; the action registers itself in Create (never
// updated by the registry) and goes to the back of the pending list for the enclosing constructor.
template <class TAction, class TDesc, class Load>
ErrorCodeID MGBuildAction(TLuaTable* pTable, Load load) {
  TDesc desc;
  HX2D_CALL(load( pTable, &desc ));
  std::unique_ptr<TAction> pAction(new (std::nothrow) TAction());
  HX2D_CHECK(pAction != nullptr, ERROR_NULL_POINTER);
  HX2D_CALL(pAction->Create( &desc ));
  PushPendingObject(pAction.release());
  return 0;
}

// The bound function of an action constructor. The actions belong to a running game: once it has closed, the
// globals stay defined but only warn.
template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int MGConstructAction(TLuaTable* pTable) {
  if (!MGGame::GetInstance()) {
    HX2D_WARNING("An action constructor was called with no game running; it does nothing");
    return 0;
  }
  return MGFinishConstructor(pfnBuild(pTable));
}

#endif // GAME_SCRIPT_MGLUACONSTRUCTOR_H
