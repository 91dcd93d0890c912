#include "game/core/MGPendingObjects.h"

#include "engine/core/HX2DObject.h"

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
    delete pObject;
  }
  return 0;
}
