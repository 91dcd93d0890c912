/*
 * Builds, loads, updates and saves a talking creature that can glide inside a flight zone but has
 * no walk animations. Loading fills a description that owns a second one for the brain; Create
 * hands it to the shared flight-zone code. Each frame runs the animation, then the brain, then the
 * talk, and the brain's current action moves her if she is not talking.
 */
#include "game/world/MGHermitFaery.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGMove.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGScriptNumbers.h"
#include "game/world/MGFlightZoneCreature.h"

namespace {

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
  m_fMoveSpeed = MGScriptNumbers::Get("hermit_faery_flying_speed");
}

MGHermitFaery::~MGHermitFaery() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGHermitFaery::LoadFromLua(TLuaTable* pTable, MGHermitFaeryDesc* pDesc) {
  HX2D_CALL(MGFlightZoneCreature::LoadFromLua( pTable, pDesc ));
  // The brain's name derives from hers, so this has to follow the call above, which fills m_sName.
  pDesc->m_BrainDesc->NameAfter(pDesc->m_sName, Class::MG_HERMIT_FAERY_BRAIN);
  return 0;
}

ErrorCodeID MGHermitFaery::Create(const HX2DObjectDesc* pDesc) {
  return MGFlightZoneCreature::Create<MGHermitFaeryDesc>(this, *this, m_pBrain, pDesc, "anim/pnj/hermitfaery/",
                                                         kHermitFaeryAnims, Layer::CHARACTERS);
}

ErrorCodeID MGHermitFaery::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  // The brain runs during a talk too: its action may change meanwhile, and movement takes up
  // whatever is current afterwards.
  HX2D_CALL(m_pBrain->Update( fDt ));
  // A talking faery stays where she is.
  TalkStep eTalk = TalkStep::NONE;
  HX2D_CALL(UpdateTalk( fDt, eTalk ));
  if (eTalk != TalkStep::NONE) return 0;
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  if (!pAction || pAction->GetType() != ActionType::MOVE) {
    // A zero direction makes UpdateAnim choose an idle; a heading left from the last move would
    // ask for a walk she lacks.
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
  return MGFlightZoneCreature::SaveZone(pFile, *this);
}
