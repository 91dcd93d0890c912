#include "game/world/MGFadingObject.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DImage.h"
#include "sdk/ui/TWindowManager.h"

namespace {

const HX2DField<MGFadingObjectData> kFadingObjectFields[] = {
    {"fading_time", &MGFadingObjectData::m_iFadingTime, 0, HX2DFieldFlags::LOAD_ONLY},
    {"fading", &MGFadingObjectData::m_bFading, false},
    {"callback", &MGFadingObjectData::m_sCallback, "", HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

MGFadingObject::MGFadingObject() { m_pImageInterface = new HX2DImage(); }

ErrorCodeID MGFadingObject::LoadFromLua(TLuaTable* pTable, MGFadingObjectDesc* pDesc) {
  // The image is this loader's own first key: its report stands for this call, with no line for the helper.
  if (MGStaticObject::LoadImageFromLua(pTable, pDesc) != 0) return 1;
  HX2DLoadFields(pTable, *pDesc, kFadingObjectFields);
  return 0;
}

ErrorCodeID MGFadingObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGFadingObjectDesc, pFadingDesc, pDesc);
  MGStaticObject::SetUpImage(static_cast<HX2DImage*>(m_pImageInterface), *pFadingDesc);
  HX2D_CALL(HX2DRenderableObject::Create( pDesc ));
  static_cast<MGDecorImageData&>(*this) = *pFadingDesc;
  static_cast<MGFadingObjectData&>(*this) = *pFadingDesc;
  HX2D_CALL(MGStaticObject::EnterWorld( this ));
  return 0;
}

ErrorCodeID MGFadingObject::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGFadingObjectDesc, pFadingDesc, pDesc);
  HX2D_CALL(HX2DRenderableObject::Description( pDesc ));
  static_cast<MGDecorImageData&>(*pFadingDesc) = *this;
  static_cast<MGFadingObjectData&>(*pFadingDesc) = *this;
  return 0;
}

ErrorCodeID MGFadingObject::Update(float fDt) {
  m_bInRenderingList = false;
  if (!m_pImageInterface) return 0;
  float fAlpha = m_pImageInterface->GetAlpha();
  if (fAlpha == 0.f) m_AssetMap.Release();
  if (!m_bFading) return 0;
  if (!m_bVisible) {
    // Hidden meanwhile: nothing is left to see fade, and nobody saw it end.
    m_pImageInterface->SetAlpha(0.f);
    return 0;
  }
  // In float, so that a fade of n frames takes n frames; a time of 0 or less empties the picture at once.
  float fStep = m_iFadingTime > 0 ? 1.f / static_cast<float>(m_iFadingTime) : 1.f;
  fAlpha = std::max(0.f, fAlpha - fStep);
  // What rounding leaves of n steps of 1 / n is no frame's worth of alpha.
  if (fAlpha < fStep * 0.001f) fAlpha = 0.f;
  m_pImageInterface->SetAlpha(fAlpha);
  if (fAlpha != 0.f) return 0;
  SetVisible(false);
  m_bFading = false;
  if (!m_sCallback.empty()) {
    HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallback ));
  }
  return 0;
}

ErrorCodeID MGFadingObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DRenderableObject::Save( pFile ));
  if (HX2DWriteSaveLine(pFile, "alpha", m_pImageInterface ? m_pImageInterface->GetAlpha() : 0.f) != 0)
    return 1;
  return HX2DSaveFields(pFile, *this, kFadingObjectFields);
}
