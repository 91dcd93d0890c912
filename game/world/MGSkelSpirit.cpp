// Stand-ins for the spirit's classes while their real bodies are written: neutral results only.
#include "game/ai/MGAttack.h"
#include "game/ai/MGFight.h"
#include "game/ai/MGSpiritBrain.h"
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"

// ---- MGSpiritBrain ----
MGSpiritBrain::MGSpiritBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
MGSpiritBrain::~MGSpiritBrain() {}
// The base does the work, and its error code is passed on unchanged.
ErrorCodeID MGSpiritBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
ErrorCodeID MGSpiritBrain::PostCreate() { return 0; }
ErrorCodeID MGSpiritBrain::Update(float) { return 0; }
ErrorCodeID MGSpiritBrain::UpdateIntentions(float) { return 0; }
// Passes the cancel flag through as given, so what happens to the running intentions is decided in
// MGBrain alone.
ErrorCodeID MGSpiritBrain::ResetIntentions(bool bCancel) { return MGBrain::ResetIntentions(bCancel); }
ErrorCodeID MGSpiritBrain::Simulate(float) { return 0; }
ErrorCodeID MGSpiritBrain::Save(HX2DFile*) { return 0; }
// The vector is neither cleared nor filled, and the pointer is not read. Entries from an earlier
// call remain, so the result must be checked before the list is used.
bool MGSpiritBrain::FindMusiciansInRange(std::vector<MGCharacter*>*) const { return false; }
ErrorCodeID MGSpiritBrain::PlayGoAwaySound() { return 0; }
ErrorCodeID MGSpiritBrain::UpdateCharacterMoral(float, MGCharacter*) { return 0; }
ErrorCodeID MGSpiritBrain::SetCharacterScared(MGCharacter*) { return 0; }
// Zero for any character, null included, so multiplying it by an elapsed time gives no drain.
float MGSpiritBrain::GetDrainSpeed(float, MGCharacter*) const { return 0.f; }
float MGSpiritBrain::MoralDecrease(MGCharacter*, float, bool) const { return 0.f; }
// No character is remembered by the methods here, so a call for an unknown one changes nothing.
void MGSpiritBrain::ForgetCharacter(MGCharacter*) {}

// ---- MGAttack ----
ErrorCodeID MGAttack::Create(const HX2DObjectDesc* pDesc) { return MGAction::Create(pDesc); }
ErrorCodeID MGAttack::PostCreate() { return 0; }
ErrorCodeID MGAttack::Update(float) { return 0; }
ErrorCodeID MGAttack::Save(HX2DFile*) { return 0; }
// The changes of state, this one with SetDone and Cancel, still run in MGAction, so the action's
// progress stays correct for whoever asks the base class.
ErrorCodeID MGAttack::SetInProgress() { return MGAction::SetInProgress(); }
ErrorCodeID MGAttack::SetDone() { return MGAction::SetDone(); }
ErrorCodeID MGAttack::Cancel() { return MGAction::Cancel(); }
ErrorCodeID MGAttack::RetrieveInProgressStatus() { return 0; }
// True from the start: Update has no step that could bring an end, so an answer of false would
// keep a waiting caller forever.
bool MGAttack::IsFinished() { return true; }
// Leaves the vector as it came in; the caller has to give it a value beforehand.
void MGAttack::GetNextPosition(TVec2&) {}
ErrorCodeID MGAttack::LoadFromLua(TLuaTable*, MGAttackDesc*) { return 0; }
// Nothing is allocated, so there is nothing to free, but the result must be tested before it is
// queued or used.
MGAttack* CreateAttack(MGCharacter*, float) { return nullptr; }

// ---- MGFight ----
ErrorCodeID MGFight::Create(const HX2DObjectDesc* pDesc) { return MGAction::Create(pDesc); }
ErrorCodeID MGFight::PostCreate() { return 0; }
// The description comes from MGMove, while Create, SetDone and Cancel go straight to MGAction and
// do not run any MGMove version of those three.
ErrorCodeID MGFight::Description(HX2DObjectDesc* pDesc) { return MGMove::Description(pDesc); }
ErrorCodeID MGFight::Update(float) { return 0; }
ErrorCodeID MGFight::Save(HX2DFile*) { return 0; }
ErrorCodeID MGFight::SetDone() { return MGAction::SetDone(); }
ErrorCodeID MGFight::Cancel() { return MGAction::Cancel(); }
bool MGFight::IsFinished() { return true; }
ErrorCodeID MGFight::LoadFromLua(TLuaTable*, MGFightDesc*, const TVec2&) { return 0; }
// Null like CreateAttack, whatever the name and position.
MGFight* CreateFight(MGCharacter*, const str&, const TVec2&) { return nullptr; }

// ---- MGSpirit ----
MGSpiritDesc::~MGSpiritDesc() {}
MGSpirit::MGSpirit() {}
MGSpirit::~MGSpirit() {}
ErrorCodeID MGSpirit::LoadFromLua(TLuaTable*, MGSpiritDesc*) { return 0; }
ErrorCodeID MGSpirit::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGSpirit::Update(float) { return 0; }
ErrorCodeID MGSpirit::Save(HX2DFile*) { return 0; }
ErrorCodeID MGSpirit::OnDropInteraction(HX2DRenderableObject*) { return 0; }
bool MGSpirit::GetDropPosition(TVec2& vOut, HX2DRenderableObject*) {
  // Succeeds for any dropped object, null included, with the spirit's own position: at (120, 80)
  // the drop goes to (120, 80). MGSource answers false in the same place. OnDropInteraction then
  // does nothing further.
  vOut = m_vPosition;
  return true;
}
ErrorCodeID MGSpirit::KillSounds() { return 0; }
ErrorCodeID MGSpirit::PrepareBanishment() { return 0; }
// A constant 1, so multiplying an alpha by it changes nothing.
float MGSpirit::FlickerAlpha(double, float, float) { return 1.f; }

// ---- MGCharacter: spirit fights ----
bool MGCharacter::IsAttackedBySpirit(MGSpiritBrain*&) { return false; }
void MGCharacter::LeaveSpiritFight() {}
// Can be called with no protector set, since it looks at nothing.
void MGCharacter::ReleaseProtector() {}
void MGCharacter::ReleaseProtectedCharacters(MGCharacter*) {}
ErrorCodeID MGCharacter::SetFightSpiritEmoticon(float, float) { return 0; }
void MGCharacter::ForgetSpiritBrain(MGSpiritBrain*) {}
int MGCharacter::GetFearGaugeStart(float, float) { return 0; }
// A step of -1 for all input, set against a start of 0 from GetFearGaugeStart; the step is
// negative, so it must be tested before it serves as an index.
int MGCharacter::GetFearGaugeStep(float, float, float) { return -1; }

// ---- MGGame ----
void MGGame::StartSpiritTip() {}
