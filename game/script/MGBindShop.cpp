// The shop scene's objects: their constructor, which the level's shop script calls once per object with its
// Image{} and Position{} entries, the switch the quests turn when they reveal one to clean, and the applier of
// their save blocks.
#include "game/script/MGBindShop.h"

#include <memory>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGHost.h"
#include "game/core/MGPendingObjects.h"
#include "game/play/MGGame.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGShopObject.h"
#include "sdk/script/TLuaTable.h"

namespace {

// The pictures and places written inside the object's table.
struct ClaimShopEntries {
  ErrorCodeID operator()(MGShopObjectDesc* pDesc) const {
    ClaimPendingObjects([pDesc](HX2DBase* pObject) {
      if (auto* pImage = dynamic_cast<HX2DImageMultipleDesc*>(pObject)) {
        pDesc->m_lImageDescs.push_front(pImage);
        return true;
      }
      if (auto* pPosition = dynamic_cast<HX2DPositionMultipleDesc*>(pObject)) {
        pDesc->m_lPositionDescs.push_front(pPosition);
        return true;
      }
      return false;
    });
    return 0;
  }
};

ErrorCodeID BuildShopObject(TLuaTable* pTable) {
  return MGBuildNamedObject<MGShopObject, MGShopObjectDesc>(pTable, Class::MG_SHOP_OBJECT, true,
                                                            &MGShopObject::LoadFromLua, ClaimShopEntries());
}

int ShopObject(TLuaTable* pTable) { return MGFinishConstructor(BuildShopObject(pTable)); }

// A quest reveals (or hides) an object to clean. A name that is no shop object is reported and stops the game
// window's work, as every object function without a result does (a level naming an object it lacks).
void SetCleanable(MGGame*, str sName, bool bCleanable) {
  HX2DObject* pObject = HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, ResolveObjectName(sName));
  if (HX2D_REPORT_IF(pObject != NULL, ERROR_NULL_POINTER) != 0) return MGHost::Get()->SetGameWindowError();
  auto* pRenderableObject = dynamic_cast<MGShopObject*>(pObject);
  if (HX2D_REPORT_IF(pRenderableObject != NULL, ERROR_WRONG_TYPE) != 0) return MGHost::Get()->SetGameWindowError();
  pRenderableObject->SetCleanable(bCleanable);
}

ErrorCodeID ApplyShopObject(TLuaTable* pTable) {
  MGShopObject* pObject = nullptr;
  HX2D_CALL(MGFindSavedObject( pTable, Class::MG_SHOP_OBJECT, pObject ));
  MGApplySavedPlace(pTable, pObject);
  pObject->SetCleanable(pTable->GetBoolean("cleanable", pObject->IsCleanable()));
  return 0;
}

const MGLuaGlobal<> kGlobals[] = {
    {"ShopObject", MGLuaFunction<&ShopObject>},
    {"SetCleanable", MGLuaInstanceMethod<&SetCleanable>},
};

} // namespace

ErrorCodeID MGRegisterShopGlobals(lua_State* L) { return MGRegisterGlobals(L, kGlobals); }

int MGShopObjectFromSave(MGGame*, TLuaTable* pTable) {
  if (!pTable) return 0;
  return MGFinishConstructor(ApplyShopObject(pTable));
}
