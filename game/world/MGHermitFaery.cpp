#include "game/world/MGHermitFaery.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/MGAction.h"
#include "game/ai/MGMove.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameTypes.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"

namespace {

const HX2DField<MGFlightZoneData> kFlightZoneFields[] = {
    {"zone1x", &MGFlightZoneData::m_iZone1x, 0},
    {"zone1y", &MGFlightZoneData::m_iZone1y, 0},
    {"zone2x", &MGFlightZoneData::m_iZone2x, 0},
    {"zone2y", &MGFlightZoneData::m_iZone2y, 0},
};

// She has no walk of her own; her talk is her wait, played slowly.
const MGAnimatedObject::AnimRow kHermitFaeryAnims[] = {
    {Animation::WAIT_FACE, "fairyhermitefaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::WAIT_ANIM, "fairyhermitefaceleft.xml", nullptr, -1.f, "anim/anim_loop.lua"},
    {Animation::TALK_FACE_LEFT, "fairyhermitefaceleft.xml", nullptr, Animation::SLOW_DELAY, "anim/anim_loop.lua", true},
};

} // namespace

MGHermitFaeryDesc::MGHermitFaeryDesc() : m_BrainDesc(new MGHermitFaeryBrainDesc()) {}

MGHermitFaeryDesc::~MGHermitFaeryDesc() { delete m_BrainDesc; }

MGHermitFaery::MGHermitFaery() : MGTalkingCreature(Animation::TALK_FACE_LEFT), m_pBrain(new MGHermitFaeryBrain(this)) {
  m_fMoveSpeed = MGGame::GetScriptFloat("hermit_faery_flying_speed");
}

MGHermitFaery::~MGHermitFaery() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGHermitFaery::LoadFromLua(TLuaTable* pTable, MGHermitFaeryDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  MGHermitFaeryBrainDesc* pBrainDesc = pDesc->m_BrainDesc;
  pBrainDesc->m_sName = "Brain de Fee Ermite";
  pBrainDesc->m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_HERMIT_FAERY_BRAIN);
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  HX2DLoadFields(pTable, static_cast<MGFlightZoneData&>(*pDesc), kFlightZoneFields);
  static_cast<MGFlightZoneData&>(*pBrainDesc) = *pDesc;
  return 0;
}

ErrorCodeID MGHermitFaery::Create(const HX2DObjectDesc* pDesc) {
  const MGHermitFaeryDesc* pHermitDesc = dynamic_cast<const MGHermitFaeryDesc*>(pDesc);
  HX2D_CHECK(pHermitDesc != NULL && pHermitDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(AddAnimRows( "anim/pnj/hermitfaery/", kHermitFaeryAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::CHARACTERS);
  static_cast<MGFlightZoneData&>(*this) = *pHermitDesc;
  HX2D_CALL(m_pBrain->Create( pHermitDesc->m_BrainDesc ));
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

ErrorCodeID MGHermitFaery::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  // A talking faery stays where she is.
  TalkStep eTalk = TalkStep::NONE;
  HX2D_CALL(UpdateTalk( fDt, eTalk ));
  if (eTalk != TalkStep::NONE) return 0;
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  if (!pAction || pAction->GetType() != ActionType::MOVE) {
    m_vDirection = TVec2();
    HX2D_CALL(UpdateAnim());
    return 0;
  }
  MGMove::StepOwner(this, pAction, fDt);
  // She has no flight of her own to show: she glides in her waiting pose, and picks her idle again on landing.
  if (m_vDirection.x == 0.f && m_vDirection.y == 0.f) HX2D_CALL(UpdateAnim());
  return 0;
}

ErrorCodeID MGHermitFaery::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  return HX2DSaveFields(pFile, static_cast<const MGFlightZoneData&>(*this), kFlightZoneFields);
}
