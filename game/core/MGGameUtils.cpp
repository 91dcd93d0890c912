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
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGLabrador.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TWindowManager.h"

str MGGame::GetLabel(const str& sLabel, const str& sActionName) {
  if (sLabel.empty()) {
    if (sActionName.empty()) return "";
    return lw::Format("Missing label information for the action \"%s\"\n", sActionName.c_str());
  }
  TPlatform* pPlatform = TPlatform::GetInstance();
  str sText = pPlatform ? pPlatform->GetStringTable()->GetString(sLabel, "", "", "", "", "") : TStringTable::kMissing;
  if (sText == TStringTable::kMissing) return lw::Format("Missing string for label :\"%s\"\n", sLabel.c_str());
  return sText;
}

EmoticonInfo MGGame::GetEmoticon(const str& sTableName, int index) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  HX2D_CHECK_OR(pScript != NULL, ERROR_NULL_POINTER, EmoticonInfo());
  std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable(sTableName));
  HX2D_CHECK_OR(pTable != NULL, ERROR_NULL_POINTER, EmoticonInfo());
  HX2D_CHECK_OR(pTable->GetSize() >= 1, ERROR_NULL_POINTER, EmoticonInfo());

  std::vector<EmoticonInfo> vEmoticons;
  EmoticonInfo lastBuilt;
  TLuaObjectWrapper* pKey = nullptr;
  while (TLuaObjectWrapper* pEntry = pTable->GetNext(&pKey)) {
    std::unique_ptr<TLuaObjectWrapper> pValue(pEntry);
    if (pValue->IsTable()) {
      TLuaTable entry(*pValue);
      lastBuilt.m_eAnimated = EmoticonInfo::ANIMATED;
      lastBuilt.m_sImageFileName = entry.GetString(1, "");
      lastBuilt.m_sScriptName = entry.GetString(2, "");
    } else if (pValue->IsString()) {
      lastBuilt.m_eAnimated = EmoticonInfo::STATIC;
      lastBuilt.m_sImageFileName = pValue->AsString();
      lastBuilt.m_sScriptName = "";
    }
    // An entry of any other kind repeats the one before it.
    vEmoticons.push_back(lastBuilt);
  }

  const int r = RandomIndex(static_cast<int>(vEmoticons.size()));
  if (index == -1) return vEmoticons[static_cast<size_t>(r)];
  if (index < 0 || static_cast<size_t>(index) >= vEmoticons.size()) {
    HX2DReport(ERROR_WRONG_VALUE, "index < vEmoticons.size()", __LINE__, __FILE__);
    return EmoticonInfo();
  }
  return vEmoticons[static_cast<size_t>(index)];
}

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
  if (m_pLabrador && static_cast<HX2DObject*>(m_pLabrador) == pObject) m_pLabrador = nullptr;
  if (m_pLastSwitchedCharacter && static_cast<HX2DObject*>(m_pLastSwitchedCharacter) == pObject)
    m_pLastSwitchedCharacter = nullptr;
  // The list is computed again later in the frame, but a frame that stops before would leave it to be drawn.
  if (auto* pRenderable = dynamic_cast<HX2DRenderableObject*>(pObject)) {
    RemoveFromRenderingList(pRenderable);
    // A villager may carry it or be carried over it.
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
      if (auto* pCharacter = dynamic_cast<MGCharacter*>(entry.second)) pCharacter->ForgetObject(pObject);
    }
  }
  m_pFoodStocks->ForgetObject(pObject);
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
  // Only a depletable source has a stock to measure, and no source class with a stock exists yet.
  HX2DReport(ERROR_WRONG_TYPE, "pDepletableSource!=NULL", __LINE__, __FILE__);
  return 1.f;
}

void MGGame::SetFlagMapVisible(const str& sFlag, bool bVisible) {
  if (bVisible) {
    m_lFlagsMapNotDisplayed.remove(sFlag);
  } else if (std::find(m_lFlagsMapNotDisplayed.begin(), m_lFlagsMapNotDisplayed.end(), sFlag) ==
             m_lFlagsMapNotDisplayed.end()) {
    m_lFlagsMapNotDisplayed.push_back(sFlag);
  }
}

int MGGame::RandomIndex(int iCount) {
  if (iCount <= 0) return -1;
  return g_pRandom ? g_pRandom->RandRange(0, iCount - 1) : 0;
}
