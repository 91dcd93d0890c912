/*
 * Runs a standing, talking creature without a brain that can also answer a click. Two flags travel
 * from the Lua table to the description, from there into the object, and back out through Save.
 * Each update advances the animation, then the talk, and picks an idle when no talk is under way.
 */
#include "game/world/MGSage.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGGameTypes.h"
#include "game/world/MGFirefly.h"
#include "sdk/gfx/TSprite.h"

namespace {

// Loading and saving share this table, so a flag added to MGSageData needs a row here or it is
// neither read nor written.
const HX2DField<MGSageData> kSageFields[] = {
    {"first_clic", &MGSageData::m_bFirstClic, true},
    {"first_clickable", &MGSageData::m_bFirstClickable, false},
};

const MGAnimatedObject::AnimRow kSageAnims[] = {
    {Animation::WAIT_FACE, "sagedumaraiswaitfaceleft.xml"},
    {Animation::WAIT_ANIM, "sagedumaraiswaitfaceleft.xml"},
    {Animation::TALK_FACE_LEFT, "sagedumaraiswaittalkfaceleft01.xml", "sagedumaraiswaittalkfaceleft02.xml"},
};

} // namespace

MGSage::MGSage() : MGTalkingCreature(Animation::TALK_FACE_LEFT) {}

MGSage::~MGSage() = default;

ErrorCodeID MGSage::LoadFromLua(TLuaTable* pTable, MGSageDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  HX2DLoadFields(pTable, static_cast<MGSageData&>(*pDesc), kSageFields);
  return 0;
}

ErrorCodeID MGSage::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGSageDesc, pSageDesc, pDesc);
  HX2D_CALL(AddAnimRows( "anim/pnj/sage/", kSageAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::CHARACTERS);
  // Assigns the MGSageData part alone: both flags are copied, the rest of the description is left
  // out.
  static_cast<MGSageData&>(*this) = *pSageDesc;
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

ErrorCodeID MGSage::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  TalkStep eTalk = TalkStep::NONE;
  HX2D_CALL(UpdateTalk( fDt, eTalk ));
  if (eTalk != TalkStep::NONE) return 0;
  HX2D_CALL(UpdateAnim());
  return 0;
}

ErrorCodeID MGSage::Save(HX2DFile* pFile) {
  HX2D_CALL(MGAnimatedObject::Save( pFile ));
  return HX2DSaveFields(pFile, static_cast<const MGSageData&>(*this), kSageFields);
}

ErrorCodeID MGSage::OnPick(const TVec2& vWorldPoint) {
  HX2D_CALL(HX2DIPickable::OnPick( vWorldPoint ));
  // The pick itself has gone through by now; the flag holds back the quest step and nothing else.
  if (!m_bFirstClickable) return 0;
  HX2D_CALL(MGFirefly::OpenFirstClicElement( m_sName ));
  return 0;
}
