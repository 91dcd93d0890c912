#include "game/core/MGZone.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "game/core/MGFog.h"
#include "sdk/core/TRandom.h"

namespace {

// Nothing of these is saved: the level script builds the zone again.
const HX2DField<MGZoneData> kZoneFields[] = {
    {"position1x", &MGZoneData::m_iPosition1X, 0, HX2DFieldFlags::LOAD_ONLY},
    {"position1y", &MGZoneData::m_iPosition1Y, 0, HX2DFieldFlags::LOAD_ONLY},
    {"position2x", &MGZoneData::m_iPosition2X, 0, HX2DFieldFlags::LOAD_ONLY},
    {"position2y", &MGZoneData::m_iPosition2Y, 0, HX2DFieldFlags::LOAD_ONLY},
};

// Below this, what is left of a fog (or of the alpha still to take) is nothing.
const float kAlphaEpsilon = 0.000001f;
// The mean alpha may stay this far above the work left before the zone thins its fogs again.
const float kThinningThreshold = 0.0001f;

} // namespace

ErrorCodeID MGZone::LoadFromLua(TLuaTable* pTable, MGZoneDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, "", HX2DObjectManager::GetAvailableID( Class::MG_ZONE ) ));
  HX2D_CHECK(pDesc->m_sName != "", ERROR_MISSING_PARAMETER);
  HX2DLoadFields(pTable, *pDesc, kZoneFields);
  return 0;
}

ErrorCodeID MGZone::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGZoneDesc, pZoneDesc, pDesc);
  // The thinning draws its random numbers from the program's generator.
  HX2D_CHECK(g_pRandom != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(HX2DObject::Create( pDesc ));
  static_cast<MGZoneData&>(*this) = *pZoneDesc;
  return 0;
}

ErrorCodeID MGZone::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGZoneDesc, pZoneDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<MGZoneData&>(*pZoneDesc) = *this;
  return 0;
}

ErrorCodeID MGZone::PostCreate() {
  m_vFogs.clear();
  m_vQuestElements.clear();
  // A fog hidden at this moment is already gone for the zone: it never joins.
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_FOG)) {
    MGFog* pFog = dynamic_cast<MGFog*>(entry.second);
    if (pFog && pFog->GetZone() == m_sName && pFog->IsVisible()) m_vFogs.push_back(entry.first);
  }
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_QUEST_ELEMENT)) {
    MGIZoneQuestElement* pElement = dynamic_cast<MGIZoneQuestElement*>(entry.second);
    if (pElement && pElement->GetZone() == m_sName) m_vQuestElements.push_back(entry.first);
  }
  return 0;
}

ErrorCodeID MGZone::Update(float fDt) {
  if (m_vFogs.empty()) return 0;

  // The fogs still there: one that was deleted meanwhile counts as gone, like one that was hidden.
  std::vector<MGFog*>& vFogs = m_vFrameFogs;
  vFogs.clear();
  for (ObjectID id : m_vFogs) {
    MGFog* pFog = dynamic_cast<MGFog*>(HX2DObjectManager::GetObjectByID(id));
    if (pFog && pFog->GetZone() == m_sName) vFogs.push_back(pFog);
  }

  if (!vFogs.empty()) {
    std::vector<MGIZoneQuestElement*>& vElements = m_vFrameElements;
    vElements.clear();
    for (ObjectID id : m_vQuestElements) {
      MGIZoneQuestElement* pElement = dynamic_cast<MGIZoneQuestElement*>(HX2DObjectManager::GetObjectByID(id));
      if (pElement) vElements.push_back(pElement);
    }
    // Without an element there is no work left to follow (and no mean to take): the fogs stay as they are.
    if (vElements.empty()) return 0;

    float fWorkLeft = 0.f;
    for (MGIZoneQuestElement* pElement : vElements) fWorkLeft += pElement->GetProgressPercent() / 100.f;
    fWorkLeft /= static_cast<float>(vElements.size());
    float fMeanAlpha = 0.f;
    for (MGFog* pFog : vFogs) fMeanAlpha += pFog->GetImage()->GetAlpha();
    fMeanAlpha /= static_cast<float>(vFogs.size());
    float fExcess = fMeanAlpha - fWorkLeft;

    if (fExcess > kThinningThreshold) {
      // Takes the excess from the fogs at random, each giving at most what it has, so that the mean comes down
      // to the work left within this frame by uneven amounts per fog.
      float fTotal = fExcess * static_cast<float>(vFogs.size());
      while (fTotal > kAlphaEpsilon && !vFogs.empty()) {
        size_t uIndex = static_cast<size_t>(g_pRandom->RandRange(0, static_cast<int>(vFogs.size()) - 1));
        MGFog* pFog = vFogs[uIndex];
        if (!pFog->IsVisible()) {
          vFogs.erase(vFogs.begin() + static_cast<long>(uIndex));
          continue;
        }
        HX2DImageInterface* pImage = pFog->GetImage();
        float fAlpha = pImage->GetAlpha();
        float fTake = g_pRandom->RandFloat() * (fTotal > fAlpha ? fAlpha : fTotal);
        float fNewAlpha = fAlpha - fTake;
        pImage->SetAlpha(fNewAlpha);
        if (fNewAlpha < kAlphaEpsilon) {
          fTotal -= fNewAlpha;
          pImage->SetAlpha(0.f);
          pFog->SetVisible(false);
          vFogs.erase(vFogs.begin() + static_cast<long>(uIndex));
        }
        fTotal -= fTake;
      }
    } else if (fWorkLeft == 0.f) {
      for (MGFog* pFog : vFogs) {
        pFog->GetImage()->SetAlpha(0.f);
        pFog->SetVisible(false);
      }
      vFogs.clear();
    }
  }

  m_vFogs.clear();
  for (MGFog* pFog : vFogs) m_vFogs.push_back(pFog->GetID());

  if (m_vFogs.empty() && m_pSpirit) {
    HX2D_CALL(m_pSpirit->PrepareBanishment());
    HX2DObjectManager::UnRegisterObject(m_pSpirit->GetSpiritID());
    m_pSpirit = nullptr;
  }
  return 0;
}
