/*
 * Works out how full the shop is from the quests completed, and draws the shop's objects layer by
 * layer. Update recounts the quests on every call and keeps the former percentage beside the new
 * one. The layers hold plain pointers that are not deleted here, and Draw follows each one, so an
 * object has to be taken out with RemoveObject before it dies.
 */
#include "game/world/MGShopBackground.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGSettings.h"
#include "game/quests/MGQuest.h"
#include "game/world/MGShopObject.h"
#include "sdk/gfx/TSprite.h"

namespace {

// The quests that never count toward the shop.
const size_t kUncountedQuests = 5;

} // namespace

MGShopBackground::MGShopBackground() {
  m_pImageInterface = new HX2DImage();
  m_pShopSprite = TSprite::Create(0, nullptr);
  if (m_pImageInterface->GetSprite()) m_pImageInterface->GetSprite()->AddChild(m_pShopSprite);
}

MGShopBackground::~MGShopBackground() {
  delete m_pImageInterface;
  m_pImageInterface = nullptr;
  if (m_pShopSprite) m_pShopSprite->RemoveChildren();
  m_pShopSprite.reset();
  m_mShopObjects.clear();
}

float MGShopBackground::FillPercentage(size_t uQuests, size_t uCompleted) {
  // Five quests or fewer leave nothing to fill (the divisor would be 0 or wrap); collections may complete more
  // quests than the shop counts, and it stays full.
  if (uQuests <= kUncountedQuests) return 0.f;
  // With 25 quests and 5 completed this is 5 / 20 * 100 = 25; with 22 completed it is 110, cut to
  // 100.
  const float fFill = static_cast<float>(uCompleted) / static_cast<float>(uQuests - kUncountedQuests) * 100.f;
  return std::min(fFill, 100.f);
}

ErrorCodeID MGShopBackground::Update(float) {
  size_t uQuests = 0, uCompleted = 0;
  for (const auto& entry : HX2DObjectManager::ViewNameMap(Class::MG_QUEST)) {
    ++uQuests;
    const MGQuest* pQuest = dynamic_cast<const MGQuest*>(entry.second);
    if (pQuest && pQuest->IsCompleted()) ++uCompleted;
  }
  m_fPreviousFillPercentage = m_fFillPercentage;
  // A fixed fill replaces the computed value, 0 included; a negative one lets the quests decide.
  m_fFillPercentage = m_fFixedFill >= 0.f ? m_fFixedFill : FillPercentage(uQuests, uCompleted);
  if (m_pShopSprite) {
    m_pShopSprite->GetMatrix().SetTranslation(static_cast<float>(MGSettings::GetScreenWidth()) * 0.5f,
                                              static_cast<float>(MGSettings::GetScreenHeight()) * 0.5f);
  }
  return 0;
}

void MGShopBackground::Draw(int iDepth, bool bParentSpec) {
  if (m_pShopSprite) {
    m_pShopSprite->GetMatrix().SetTranslation(static_cast<float>(MGSettings::GetScreenWidth()) * 0.5f,
                                              static_cast<float>(MGSettings::GetScreenHeight()) * 0.5f);
  }
  for (const auto& layer : m_mShopObjects)
    for (MGShopObject* pObject : layer.second) pObject->Draw(iDepth, bParentSpec);
  // A second pass, so that an effect from one layer is drawn after the objects of all layers.
  for (const auto& layer : m_mShopObjects)
    for (MGShopObject* pObject : layer.second) pObject->DrawEffects(iDepth, bParentSpec);
}

void MGShopBackground::AddObject(int iLayer, MGShopObject* pObject) {
  if (pObject) m_mShopObjects[iLayer].push_back(pObject);
}

// Searches each layer, since the caller does not give one, and removes repeated entries too.
void MGShopBackground::RemoveObject(MGShopObject* pObject) {
  for (auto& layer : m_mShopObjects) layer.second.remove(pObject);
}

std::list<MGShopObject*> MGShopBackground::GetObjectsById() const {
  std::list<MGShopObject*> lObjects;
  for (const auto& layer : m_mShopObjects) lObjects.insert(lObjects.end(), layer.second.begin(), layer.second.end());
  // The list's sort is stable: objects with equal ids stay in layer order.
  lObjects.sort([](const MGShopObject* a, const MGShopObject* b) { return a->GetID() < b->GetID(); });
  return lObjects;
}
