/*
 * Runs a standing creature that talks on request and is kept facing right. The description owns
 * the brain's description, which loading names and Create passes to the brain. Each update
 * advances the animation and the brain, lets a talk take precedence over the idle, and turns the
 * picture once it has been chosen.
 */
#include "game/world/MGMuse.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGGameTypes.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TLuaTable.h"

namespace {

const MGAnimatedObject::AnimRow kMuseAnims[] = {
    {Animation::WAIT_FACE, "musewaitfaceleft.xml"},
    {Animation::WAIT_ANIM, "musewaitfaceleft.xml"},
    {Animation::TALK_FACE_RIGHT, "musewaittalkfaceleft01.xml", "musewaittalkfaceleft02.xml"},
};

} // namespace

MGMuseDesc::MGMuseDesc() : m_BrainDesc(new MGMuseBrainDesc()) {}

MGMuseDesc::~MGMuseDesc() { delete m_BrainDesc; }

MGMuse::MGMuse() : MGTalkingCreature(Animation::TALK_FACE_RIGHT), m_pBrain(new MGMuseBrain(this)) {}

MGMuse::~MGMuse() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGMuse::LoadFromLua(TLuaTable* pTable, MGMuseDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL && pDesc->m_BrainDesc != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(LoadCreatureFromLua( pTable, pDesc, Class::MG_PNJ ));
  MGMuseBrainDesc* pBrainDesc = pDesc->m_BrainDesc;
  pBrainDesc->NameAfter(pDesc->m_sName, Class::MG_MUSE_BRAIN);
  pBrainDesc->m_bCanThink = pTable->GetBoolean("can_think", true);
  return 0;
}

ErrorCodeID MGMuse::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGMuseDesc, pMuseDesc, pDesc);
  HX2D_CHECK(pMuseDesc->m_BrainDesc != NULL, ERROR_WRONG_TYPE);
  HX2D_CALL(AddAnimRows( "anim/pnj/muse/", kMuseAnims ));
  HX2D_CALL(SetAnim( Animation::WAIT_FACE, true ));
  HX2D_CALL(MGAnimatedObject::Create( pDesc ));
  GetAnimatedImage()->GetSprite()->SetLayer(Layer::CHARACTERS);
  HX2D_CALL(m_pBrain->Create( pMuseDesc->m_BrainDesc ));
  // Registered last, so a failure in an earlier step leaves no half-built muse to be found by
  // name.
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this ));
  return 0;
}

void MGMuse::FaceRight() {
  HX2DAnimatedImage* pImage = GetAnimatedImage();
  // Scaling by -1 twice would turn her back to the left, so the flag keeps a mirrored picture from
  // being flipped again.
  if (pImage->m_bMirrored) return;
  pImage->m_bMirrored = true;
  pImage->GetSprite()->GetMatrix().Scale(-1.f, 1.f);
}

ErrorCodeID MGMuse::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  TalkStep eTalk = TalkStep::NONE;
  HX2D_CALL(UpdateTalk( fDt, eTalk ));
  if (eTalk != TalkStep::NONE) {
    // The talk may have just changed the picture, so the turn is needed on this path as well.
    FaceRight();
    return 0;
  }
  HX2D_CALL(UpdateAnim());
  FaceRight();
  MGAction* pCurrentIntention = m_pBrain->GetCurrentIntention();
  // Checked after the pose is chosen and turned, so she still looks right in a frame that reports
  // the error.
  HX2D_CHECK(!pCurrentIntention, ERROR_NOT_NULL_POINTER);
  return 0;
}

ErrorCodeID MGMuse::Save(HX2DFile* pFile) { return MGAnimatedObject::Save(pFile); }
