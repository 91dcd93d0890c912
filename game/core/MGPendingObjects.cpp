#include "game/core/MGPendingObjects.h"

#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DObjectManager.h"

PendingObjectList& GetPendingObjects() {
  static PendingObjectList s_lPendingObjects;
  return s_lPendingObjects;
}

void PushPendingObject(HX2DBase* pObject) { GetPendingObjects().push_back(pObject); }

void PopPendingObject() {
  PendingObjectList& list = GetPendingObjects();
  if (!list.empty()) list.pop_back();
}

void ErasePendingObject(PendingObjectList::iterator itEntry) { GetPendingObjects().erase(itEntry); }

ErrorCodeID ClearPendingObjects() {
  PendingObjectList& list = GetPendingObjects();
  while (!list.empty()) {
    HX2DBase* pObject = list.front();
    list.pop_front();
    // Nested objects that registered themselves (actions, quest elements) leave the registry as they go, so
    // that nothing finds them there once deleted.
    HX2DObject* pRegistered = dynamic_cast<HX2DObject*>(pObject);
    if (pRegistered && HX2DObjectManager::IsCreated() &&
        HX2DObjectManager::GetObjectByID(pRegistered->GetID()) == pRegistered)
      HX2DObjectManager::UnRegisterObject(pRegistered->GetID());
    else
      delete pObject;
  }
  return 0;
}
