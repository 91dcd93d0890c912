#ifndef GAME_CORE_MGREGISTRYHOOK_H
#define GAME_CORE_MGREGISTRYHOOK_H

#include "engine/core/HX2DObjectManager.h"

// One link of the registry's unregister hook, which is a single function (the quadtree's by default): Install puts
// pfnHook in front of the hook in place, which it calls on after its own work; Remove takes it out again while it is
// still in front. A hook installed over it later keeps calling it, which keeps calling the one before it: removing
// it then would cut that chain, so it stays, and a later Install leaves it where it is (linking it in front again
// would make it its own next link, a call that never ends).
template <void (*pfnHook)(HX2DObject*)>
class MGRegistryHook {
 public:
  static void Install() {
    HX2DObjectManager::UnregisterHook pCurrent = HX2DObjectManager::GetUnregisterHook();
    if (s_bLinked || pCurrent == &Call) return;
    s_pfnNext = pCurrent;
    s_bLinked = true;
    HX2DObjectManager::SetUnregisterHook(&Call);
  }
  static void Remove() {
    if (HX2DObjectManager::GetUnregisterHook() != &Call) return;
    HX2DObjectManager::SetUnregisterHook(s_pfnNext);
    s_pfnNext = nullptr;
    s_bLinked = false;
  }

 private:
  static void Call(HX2DObject* pObject) {
    pfnHook(pObject);
    if (s_pfnNext) s_pfnNext(pObject);
  }
  static inline HX2DObjectManager::UnregisterHook s_pfnNext = nullptr;
  static inline bool s_bLinked = false;
};

#endif // GAME_CORE_MGREGISTRYHOOK_H
