// The object functions: level and quest scripts act on world objects by their names (or the aliases of
// ResolveObjectName). They share one rule for what goes wrong: the failure is reported with the failed check; a
// function answering an int then answers 1 (0 is success), the others also stop the game window's work (its error
// flag), since a script that misses its objects would leave the level half built. They act on the running game:
// with none, they only warn (MGLuaInstanceMethod).
#include "game/script/MGBindObjects.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGHost.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGObjectNames.h"

namespace {

// The failure of a function without an int result: the game window stops its work.
void StopGameWindow() { MGHost::Get()->SetGameWindowError(); }

// The world object a script names (an alias resolved). Null after reporting ERROR_NULL_POINTER when there is none,
// ERROR_WRONG_TYPE when it is not drawn in the world.
HX2DRenderableObject* FindRenderable(const str& sName) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(ResolveObjectName(sName));
  HX2D_CHECK_OR(pObject != NULL, ERROR_NULL_POINTER, nullptr);
  HX2DRenderableObject* pRenderableObject = dynamic_cast<HX2DRenderableObject*>(pObject);
  HX2D_CHECK_OR(pRenderableObject != NULL, ERROR_WRONG_TYPE, nullptr);
  return pRenderableObject;
}

// Only nil and false hide: the number 0 shows the object, as anywhere in Lua.
void SetVisible(MGGame*, str sName, bool bVisible) {
  HX2DRenderableObject* pRenderableObject = FindRenderable(sName);
  if (!pRenderableObject) return StopGameWindow();
  pRenderableObject->SetVisible(bVisible);
}

// An alpha of 0 hides the object; any other shows it with that alpha on its image.
void SetAlpha(MGGame*, str sName, float fAlpha) {
  HX2DRenderableObject* pRenderableObject = FindRenderable(sName);
  if (!pRenderableObject) return StopGameWindow();
  HX2DImageInterface* pImage = pRenderableObject->GetImage();
  if (HX2D_REPORT_IF(pImage != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  pRenderableObject->SetVisible(fAlpha != 0.f);
  pImage->SetAlpha(fAlpha);
}

// Moves the object in the world (and in the quadtree).
void SetPosition(MGGame*, str sName, int iX, int iY) {
  HX2DRenderableObject* pRenderableObject = FindRenderable(sName);
  if (!pRenderableObject) return StopGameWindow();
  pRenderableObject->SetPosition(TVec2(static_cast<float>(iX), static_cast<float>(iY)), true);
}

// Plays the animation of that index on an animated object, from its start; on any other world object, nothing
// (0). A wrong name, or an index the object has no animation for, answers 1 without stopping the game: scripts
// test it. The index is widened with its sign, so a negative one names no animation.
int SetAnim(MGGame*, str sName, int iAnimationIndex) {
  HX2DRenderableObject* pRenderableObject = FindRenderable(sName);
  if (!pRenderableObject) return 1;
  MGAnimatedObject* pAnimatedObject = dynamic_cast<MGAnimatedObject*>(pRenderableObject);
  if (!pAnimatedObject) return 0;
  HX2D_CALL(pAnimatedObject->SetAnim(static_cast< Animation::AnimationID >( iAnimationIndex ) ));
  return 0;
}

// The object goes at the start of the next frame, never in the middle of the one running.
// Pets, brains and actions belong to the creature or the brain that made them, and quest elements to their quest,
// which holds them and deletes them itself: deleted under it by a script, it would go on using them.
bool IsOwnedByAnotherObject(const HX2DObject* pObject) {
  static const ClassID kOwnedClasses[] = {
      Class::MG_ANIMAL, Class::MG_CHARACTER_BRAIN, Class::MG_PET_BRAIN, Class::MG_LABRADOR_BRAIN,
      Class::MG_SPIRIT_BRAIN, Class::MG_GATHER, Class::MG_MOVE, Class::MG_DEPOSITE, Class::MG_FIX,
      Class::MG_IMPOSSIBLE_ACTION, Class::MG_FOLLOW, Class::MG_DANCE, Class::MG_EAT, Class::MG_ATTACK,
      Class::MG_DISCUSS, Class::MG_ANIM, Class::MG_INSPECT, Class::MG_FAERY_BRAIN, Class::MG_HERMIT_FAERY_BRAIN,
      Class::MG_BEE_BRAIN, Class::MG_FIREFLY_BRAIN, Class::MG_MUSE_BRAIN, Class::MG_DEPOSIT_OBJECT, Class::MG_MUSIC,
      Class::MG_HOUSE_FAERY_BRAIN, Class::MG_NOT_PATH_MOVE, Class::MG_SWEEP, Class::MG_CLEAN, Class::MG_SOW,
      Class::MG_FLEE, Class::MG_FIGHT, Class::MG_QUEST_ELEMENT};
  const ClassID uClass = HX2DObjectManager::GetClassFromID(pObject->GetID());
  for (ClassID uOwned : kOwnedClasses) {
    if (uOwned == uClass) return true;
  }
  return false;
}

void DeferDelete(MGGame*, str sName) {
  HX2DObject* pObject = HX2DObjectManager::GetObjectByName(sName);
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) return StopGameWindow();
  // Refused, reported, and the game goes on: the object stays with its owner.
  if (HX2D_REPORT_IF(!IsOwnedByAnotherObject( pObject ), ERROR_WRONG_TYPE) != 0) return;
  if (HX2D_REPORT(MGGame::GetInstance()->DeferDelete( pObject )) != 0) StopGameWindow();
}

bool IsFreeName(MGGame*, str sName) { return IsFreeObjectName(sName); }

// sValue when the collectible sName has been collected, else "".
str IsCollectionObjectVisible(MGGame* pGame, str sName, str sValue) {
  return pGame->IsObjectCollected(sName) ? sValue : str();
}

void SetFlagsMapVisible(MGGame* pGame, str sFlag, bool bVisible) { pGame->SetFlagMapVisible(sFlag, bVisible); }

// Kept for the scripts that report play-test events; they record nothing.
int LogGameEvent(str, int) { return 0; }
int LogEndTestInfos() { return 0; }

// In this order, each with its subject: CheckTiles (the map), SetVisible, SetCleanable (shop), SetAlpha,
// SetDraggable, SetPickable (villagers), SetFirstClickable, IsFirstClickable (sources), IsFirstClicked (quests),
// SetAnim, SetPosition, SetTakenObject (villagers), SetFading (decor), IsFreeObjectName, DeferDelete,
// DisplayDroppedObject, ShowCollectionObjectOnScreen (collectibles), IsCollectionObjectVisible, SetFlagsMapVisible,
// LogGameEvent, LogEndTestInfos.
const MGLuaGlobal<> kGlobals[] = {
    {"SetVisible", MGLuaInstanceMethod<&SetVisible>},
    {"SetAlpha", MGLuaInstanceMethod<&SetAlpha>},
    {"SetAnim", MGLuaInstanceMethod<&SetAnim>},
    {"SetPosition", MGLuaInstanceMethod<&SetPosition>},
    {"IsFreeObjectName", MGLuaInstanceMethod<&IsFreeName>},
    {"DeferDelete", MGLuaInstanceMethod<&DeferDelete>},
    {"IsCollectionObjectVisible", MGLuaInstanceMethod<&IsCollectionObjectVisible>},
    {"SetFlagsMapVisible", MGLuaInstanceMethod<&SetFlagsMapVisible>},
    {"LogGameEvent", MGLuaFunction<&LogGameEvent>},
    {"LogEndTestInfos", MGLuaFunction<&LogEndTestInfos>},
};

} // namespace

ErrorCodeID MGRegisterObjectGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }
