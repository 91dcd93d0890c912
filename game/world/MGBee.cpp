#include "game/world/MGBee.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/MGAction.h"
#include "game/ai/MGMove.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameTypes.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"

namespace {

const HX2DField<MGFlightZoneData> kFlightZoneFields[] = {
    {"zone1x", &MGFlightZoneData::m_iZone1x, 0},
    {"zone1y", &MGFlightZoneData::m_iZone1y, 0},
    {"zone2x", &MGFlightZoneData::m_iZone2x, 0},
    {"zone2y", &MGFlightZoneData::m_iZone2y, 0},
};

// RIGHT facings show the LEFT files, mirrored.
const MGAnimatedObject::AnimRow kBeeAnims[] = {
    {Animation::WAIT_FACE, "abeillewaitfaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WAIT_ANIM, "abeillewaitanimfaceleft.xml"},
    {Animation::WALK_BACK, "abeilleflyforwardback.xml"},
    {Animation::WALK_BACK_LEFT, "abeilleflyforwardbackleft.xml"},
    {Animation::WALK_BACK_RIGHT, "abeilleflyforwardbackleft.xml"},
    {Animation::WALK_FACE, "abeilleflyforwardface.xml"},
    {Animation::WALK_FACE_LEFT, "abeilleflyforwardfaceleft.xml"},
    {Animation::WALK_FACE_RIGHT, "abeilleflyforwardfaceleft.xml"},
    {Animation::WALK_LEFT, "abeilleflyforwardleft.xml"},
    {Animation::WALK_RIGHT, "abeilleflyforwardleft.xml"},
};

} // namespace

MGBeeDesc::MGBeeDesc() : m_BrainDesc(new MGBeeBrainDesc()) {}

MGBeeDesc::~MGBeeDesc() { delete m_BrainDesc; }

MGBee::MGBee() : m_pBrain(new MGBeeBrain(this)) { m_fMoveSpeed = MGGame::GetScriptFloat("bee_flying_speed"); }

MGBee::~MGBee() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGBee::LoadFromLua(TLuaTable* pTable, MGBeeDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  MGBeeBrainDesc* pBrainDesc = pDesc->m_BrainDesc;
  pBrainDesc->m_sName = HX2DObjectManager::GetAvailableName(Class::MG_BEE_BRAIN);
  pBrainDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_BEE_BRAIN);
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DLoadFields(pTable, static_cast<MGFlightZoneData&>(*pDesc), kFlightZoneFields);
  static_cast<MGFlightZoneData&>(*pBrainDesc) = *pDesc;
  return 0;
}

ErrorCodeID MGBee::Create(const HX2DObjectDesc* pDesc) {
  const MGBeeDesc* pBeeDesc = dynamic_cast<const MGBeeDesc*>(pDesc);
  HX2D_CHECK(pBeeDesc != NULL && pBeeDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(AddAnimRows( "anim/pnj/bee/", kBeeAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::AIR);
  static_cast<MGFlightZoneData&>(*this) = *pBeeDesc;
  HX2D_CALL(m_pBrain->Create( pBeeDesc->m_BrainDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

ErrorCodeID MGBee::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  HX2D_CALL(UpdateAnim());
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  if (!pAction || pAction->GetType() != ActionType::MOVE) return 0;
  // A bee flies over anything: its step is never pulled onto the walkable area.
  MGMove::StepOwner(this, pAction, fDt, false);
  HX2D_CALL(UpdateAnim());
  return 0;
}

ErrorCodeID MGBee::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  if (HX2DSaveFields(pFile, static_cast<const MGFlightZoneData&>(*this), kFlightZoneFields) != 0) return 1;
  HX2D_CALL(m_pBrain->Save( pFile ));
  return 0;
}
