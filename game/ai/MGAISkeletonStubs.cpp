// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the brains-and-actions work lands.
#include "engine/tools/HX2DTimer.h"
#include "game/ai/MGCharacterBrain.h"
#include "game/ai/MGPetBrain.h"

// SKELETON (brains slice): MGBrain.cpp.
MGBrain::MGBrain(MGAnimatedObject* pOwner) : m_pOwner(pOwner) {}
MGBrain::~MGBrain() = default;
ErrorCodeID MGBrain::Create(const HX2DObjectDesc* pDesc) { return HX2DObject::Create(pDesc); }
// Dispatches to the derived brain's override, so a subclass supplies its per-frame work in
// UpdateIntentions and inherits this entry point.
ErrorCodeID MGBrain::Update(float fDt) { return UpdateIntentions(fDt); }
ErrorCodeID MGBrain::Save(HX2DFile*) { return 0; }
ErrorCodeID MGBrain::ResetIntentions(bool) { return 0; }
ErrorCodeID MGBrain::ActivateIntentions() { return 0; }
// Only the flag changes, stored inverted: passing true makes m_bCanThink false. Intentions already
// queued are left alone.
ErrorCodeID MGBrain::DisableThink(const bool& bDisable) {
  m_bCanThink = !bDisable;
  return 0;
}
ErrorCodeID MGBrain::SetIntention(MGAction*) { return 0; }
ErrorCodeID MGBrain::SetIntentions(const std::list<MGAction*>&) { return 0; }
// With null here, MGBeeBrain::UpdateIntentions returns before it touches an action.
MGAction* MGBrain::GetCurrentIntention() const { return nullptr; }
bool MGBrain::HasActionOfType(int) const { return false; }
int MGBrain::CountActionsOfType(std::list<MGAction*>::const_iterator, std::list<MGAction*>::const_iterator, int) {
  return 0;
}

// SKELETON (brains slice): MGCharacterBrain.cpp.
MGCharacterBrainDesc::MGCharacterBrainDesc()
    : m_pTimer(new HX2DTimerDesc()), m_pCannotAutoRecoltYetTimer(new HX2DTimerDesc()) {}
// The description owns both timer descriptions made in its constructor; its copy operations are
// deleted in the header, so each is freed once.
MGCharacterBrainDesc::~MGCharacterBrainDesc() {
  delete m_pTimer;
  delete m_pCannotAutoRecoltYetTimer;
}
// No timer is allocated, so m_pWaitTimer and m_pCannotAutoRecoltYetTimer keep their null
// initializers and the defaulted destructor has nothing to free.
MGCharacterBrain::MGCharacterBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
MGCharacterBrain::~MGCharacterBrain() = default;
// The table is not read: an owner named "Oak" gives "Brain of Oak", and the other fields keep the
// values they had.
ErrorCodeID MGCharacterBrain::LoadFromLua(TLuaTable*, const str& sOwnerName, MGCharacterBrainDesc* pDesc) {
  pDesc->m_sName = "Brain of " + sOwnerName;
  return 0;
}
ErrorCodeID MGCharacterBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
ErrorCodeID MGCharacterBrain::PostCreate() { return 0; }
ErrorCodeID MGCharacterBrain::Save(HX2DFile* pFile) { return MGBrain::Save(pFile); }
ErrorCodeID MGCharacterBrain::ResetIntentions(bool bCancel) { return MGBrain::ResetIntentions(bCancel); }
ErrorCodeID MGCharacterBrain::UpdateIntentions(float) { return 0; }
ErrorCodeID MGCharacterBrain::DisableThink(const bool& bDisable) { return MGBrain::DisableThink(bDisable); }
ErrorCodeID MGCharacterBrain::InitializeIntentions(bool) { return 0; }
// The answer follows the flag that DisableThink sets; m_bStandby is not consulted.
bool MGCharacterBrain::CanThink() { return m_bCanThink; }

// SKELETON (brains slice): MGPetBrain.cpp.
MGPetBrain::MGPetBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGPetBrain::UpdateIntentions(float) { return 0; }
