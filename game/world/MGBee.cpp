/*
 * Flies a creature under the orders of its own brain. The description is filled from a script
 * table and gives the brain's description a name, then Create passes it with the brain and the
 * animation rows to the flight-zone code. In each Update the brain thinks first, and only if its
 * current intention is a move is the bee stepped along it, so a new intention takes effect in the
 * same frame. Saving follows a fixed order: object, zone, brain.
 */
#include "game/world/MGBee.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGMove.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGScriptNumbers.h"
#include "game/world/MGFlightZoneCreature.h"

namespace {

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

MGBee::MGBee() : m_pBrain(new MGBeeBrain(this)) { m_fMoveSpeed = MGScriptNumbers::Get("bee_flying_speed"); }

MGBee::~MGBee() { MGBrain::DeleteOwnedBrain(m_pBrain); }

ErrorCodeID MGBee::LoadFromLua(TLuaTable* pTable, MGBeeDesc* pDesc) {
  HX2D_CALL(MGFlightZoneCreature::LoadFromLua( pTable, pDesc ));
  // Has to follow the load above, which reads the name that the brain's own name is built from.
  pDesc->m_BrainDesc->NameAfter(pDesc->m_sName, Class::MG_BEE_BRAIN);
  return 0;
}

ErrorCodeID MGBee::Create(const HX2DObjectDesc* pDesc) {
  return MGFlightZoneCreature::Create<MGBeeDesc>(this, *this, m_pBrain, pDesc, "anim/pnj/bee/", kBeeAnims, Layer::AIR);
}

ErrorCodeID MGBee::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));
  HX2D_CALL(m_pBrain->Update( fDt ));
  // A bee without a move returns just below, so this call is the one that refreshes its animation;
  // a moving bee refreshes again after its step.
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
  if (MGFlightZoneCreature::SaveZone(pFile, *this) != 0) return 1;
  HX2D_CALL(m_pBrain->Save( pFile ));
  return 0;
}
