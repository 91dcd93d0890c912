#include "game/core/MGFog.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DImage.h"
#include "sdk/core/TRandom.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// The zone and the drift are not saved: the level script builds the fog again and the drift starts anew.
const HX2DField<MGFogData> kFogFields[] = {
    {"zone", &MGFogData::m_sZone, "", HX2DFieldFlags::LOAD_ONLY},
};

const HX2DField<MGFogSettings> kFogSettingsFields[] = {
    {"offset_x", &MGFogSettings::m_iOffsetX, 0, HX2DFieldFlags::LOAD_ONLY},
    {"offset_y", &MGFogSettings::m_iOffsetY, 0, HX2DFieldFlags::LOAD_ONLY},
    {"delta_offset", &MGFogSettings::m_fDeltaOffset, 0.f, HX2DFieldFlags::LOAD_ONLY},
    {"speed", &MGFogSettings::m_fSpeed, 0.f, HX2DFieldFlags::LOAD_ONLY},
};

bool IsFinite(const TVec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

ErrorCodeID MGFog::LoadFromLua(TLuaTable* pTable, MGFogDesc* pDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_FOG ), HX2DObjectManager::GetAvailableID( Class::MG_FOG ) ));
  HX2D_CALL(HX2DRenderableObject::LoadFromLua( pTable, pDesc ));
  HX2D_CALL(MGStaticObject::LoadFromLua( pTable, pDesc ));
  HX2DLoadFields(pTable, *pDesc, kFogFields);
  HX2D_CHECK(pDesc->m_sZone != "", ERROR_MISSING_PARAMETER);
  return 0;
}

ErrorCodeID MGFog::LoadAnimSettings() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  std::unique_ptr<TLuaTable> pFogSettings(pManager ? pManager->GetScript()->GetGlobalTable("fog_settings") : nullptr);
  HX2D_CHECK(pFogSettings != NULL, ERROR_MISSING_PARAMETER);
  HX2DLoadFields(pFogSettings.get(), static_cast<MGFogSettings&>(*this), kFogSettingsFields);
  // Backwards, a fog would never reach a target and would drift off the map for good.
  if (m_fSpeed < 0.f) {
    HX2D_WARNING("fog_settings.speed >= 0");
    m_fSpeed = 0.f;
  }
  return 0;
}

ErrorCodeID MGFog::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGFogDesc, pFogDesc, pDesc);
  HX2D_CHECK(g_pRandom != NULL, ERROR_NULL_POINTER);
  // Before the fog enters the world, so that a level without settings leaves no half-built fog behind.
  HX2D_CALL(LoadAnimSettings());
  HX2D_CALL(MGStaticObject::Create( pDesc ));
  static_cast<MGFogData&>(*this) = *pFogDesc;
  m_iLayer = Layer::FOGS;
  GetStaticImage()->GetSprite()->SetLayer(Layer::FOGS);
  TRect rect = GetRect();
  m_fWidth = static_cast<float>(rect.right - rect.left);
  m_fHeight = static_cast<float>(rect.bottom - rect.top);
  m_vBase = m_vPosition;
  StartDrift();
  return 0;
}

ErrorCodeID MGFog::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(MGFogDesc, pFogDesc, pDesc);
  HX2D_CALL(MGStaticObject::Description( pDesc ));
  static_cast<MGFogData&>(*pFogDesc) = *this;
  return 0;
}

void MGFog::StartDrift() {
  m_bFlipX = false;
  m_iSignX = g_pRandom->RandFloat() < 0.5f ? -1 : 1;
  int iSignY = g_pRandom->RandFloat() < 0.5f ? -1 : 1;
  ComputeTarget(m_iSignX, iSignY);
}

void MGFog::ComputeTarget(int iSignX, int iSignY) {
  float fR1 = 2.f * g_pRandom->RandFloat() - 1.f;
  float fR2 = 2.f * g_pRandom->RandFloat() - 1.f;
  // The sign is applied in float: an offset of INT_MIN from the settings would overflow as an int.
  const float fOffsetX = static_cast<float>(iSignX) * static_cast<float>(m_iOffsetX);
  const float fOffsetY = static_cast<float>(iSignY) * static_cast<float>(m_iOffsetY);
  m_vTarget = TVec2((m_fDeltaOffset * fR1 + 1.f) * fOffsetX + m_vBase.x, (m_fDeltaOffset * fR2 + 1.f) * fOffsetY + m_vBase.y);
  // Settings too large for a float give no target to go to: the fog waits where it is.
  if (!IsFinite(m_vTarget)) m_vTarget = m_vPosition;
  // A target where the fog stands (offsets of 0, say) gives a zero direction, and the fog stays put.
  m_vDirection = m_vTarget - m_vPosition;
  m_vDirection.Normalize();
}

ErrorCodeID MGFog::Update(float fDt) {
  m_bInRenderingList = false;
  float fStep = m_fSpeed * fDt;
  TVec2 vNew = m_vPosition + m_vDirection * fStep;
  TVec2 vLeft = m_vTarget - vNew;
  // A fog standing on its target (no direction) has arrived as surely as one whose step crosses it, and a step
  // too long for a float crosses it too.
  bool bArrived = m_vDirection == TVec2() ? fStep > 0.f
                                          : !IsFinite(vNew) || vLeft.x * m_vDirection.x + vLeft.y * m_vDirection.y < 0.f;
  if (bArrived) {
    if (m_bFlipX) m_iSignX = -m_iSignX;
    m_bFlipX = !m_bFlipX;
    ComputeTarget(m_iSignX, m_vDirection.y < 0.f ? 1 : -1);
    return 0;
  }
  if (IsFinite(vNew) && vNew != m_vPosition) SetPosition(vNew, true);
  return 0;
}
