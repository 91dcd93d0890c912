// Small services of the game object used all over the program: labels, emoticon images, deferred deletion and a
// few script queries and switches.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/play/MGGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGWorld.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"

ErrorCodeID MGGame::DeferDelete(HX2DObject* pObjectToDelete) {
  HX2D_CHECK(pObjectToDelete != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_mObjectsToDelete.find( pObjectToDelete->GetID() ) == m_mObjectsToDelete.end(), ERROR_KEY_PRESENT);
  m_mObjectsToDelete.emplace(pObjectToDelete->GetID(), pObjectToDelete);
  return 0;
}

void MGGame::ForgetObject(HX2DObject* pObject) {
  auto itQueued = m_mObjectsToDelete.find(pObject->GetID());
  if (itQueued != m_mObjectsToDelete.end() && itQueued->second == pObject) m_mObjectsToDelete.erase(itQueued);
  if (m_pSelectedSprite && static_cast<HX2DObject*>(m_pSelectedSprite) == pObject) m_pSelectedSprite = nullptr;
  if (m_pLastSwitchedCharacter && static_cast<HX2DObject*>(m_pLastSwitchedCharacter) == pObject)
    m_pLastSwitchedCharacter = nullptr;
  // The list is computed again later in the frame, but a frame that stops before would leave it to be drawn.
  if (auto* pRenderable = dynamic_cast<HX2DRenderableObject*>(pObject)) RemoveFromRenderingList(pRenderable);
  m_pWorld->ForgetObject(pObject);
}

float MGGame::GetTimerProgress(str sName) {
  // The registry reports a missing timer itself.
  auto* pTimer = dynamic_cast<HX2DTimer*>(HX2DObjectManager::GetObject(Class::HX2D_TIMER, sName));
  if (!pTimer) return 100.f;
  // A timer of no length is at its end.
  if (!(pTimer->GetLength() > 0.f)) return 0.f;
  return pTimer->GetTimeLeft() / pTimer->GetLength() * 100.f;
}

float MGGame::GetFilledPercent(str sName) {
  HX2DObject* pSource = HX2DObjectManager::GetObject(Class::MG_SOURCE, sName);
  HX2D_CHECK_OR(pSource != NULL, ERROR_NULL_POINTER, 1.f);
  // Only a source that empties has a stock to measure: an unlimited one is always full, so asking it is a mistake.
  auto* pDepletableSource = dynamic_cast<MGDepletableSource*>(pSource);
  HX2D_CHECK_OR(pDepletableSource != NULL, ERROR_WRONG_TYPE, 1.f);
  return pDepletableSource->GetStockPercent();
}

void MGGame::SetFlagMapVisible(const str& sFlag, bool bVisible) {
  if (bVisible) {
    m_lFlagsMapNotDisplayed.remove(sFlag);
  } else if (std::find(m_lFlagsMapNotDisplayed.begin(), m_lFlagsMapNotDisplayed.end(), sFlag) ==
             m_lFlagsMapNotDisplayed.end()) {
    m_lFlagsMapNotDisplayed.push_back(sFlag);
  }
}
