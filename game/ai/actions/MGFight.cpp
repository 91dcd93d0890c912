/*
 * Runs a spirit's attack on a villager: a walk inherited from MGMove during which the spirit's
 * brain lowers the target's moral on each update. The target is held both as a name, which
 * survives saving, and as a pointer, set by SetAttackedCharacter or found by PostCreate.
 * IsFinished can hold the spirit in place while the target resists, and SetDone then has the brain
 * scare it. ForgetTarget drops the pointer, after which the fight is a plain walk.
 */
#include "game/ai/actions/MGFight.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSpirit.h"

namespace {

struct MGFightData {
  str m_sAttackedCharacter;
};

const HX2DField<MGFightData> kFightFields[] = {
    {"attacked_character", &MGFightData::m_sAttackedCharacter, ""},
};

// Null both for an owner that is no spirit and for a spirit without a brain. Update reports that
// as an error, while SetDone and IsFinished carry on without it.
MGSpiritBrain* SpiritBrainOf(HX2DObject* pOwner) {
  MGSpirit* pSpirit = dynamic_cast<MGSpirit*>(pOwner);
  return pSpirit ? pSpirit->GetBrain() : nullptr;
}

} // namespace

ErrorCodeID MGFight::LoadFromLua(TLuaTable* pTable, MGFightDesc* pDesc, const TVec2& vDestination) {
  HX2D_CALL(LoadWalk( pTable, pDesc, pDesc, vDestination, Class::MG_FIGHT ));
  MGFightData data;
  HX2DLoadFields(pTable, data, kFightFields);
  pDesc->m_sAttackedCharacter = data.m_sAttackedCharacter;
  return 0;
}

ErrorCodeID MGFight::Create(const HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(const MGFightDesc, pFightDesc, pDesc);
  HX2D_CALL(MGMove::Create( pDesc ));
  // Only the name is copied here; the pointer stays null until PostCreate or SetAttackedCharacter
  // provides it.
  m_sAttackedCharacter = pFightDesc->m_sAttackedCharacter;
  return 0;
}

ErrorCodeID MGFight::PostCreate() {
  // A fight made in play already holds its villager; a loaded one finds it by name.
  if (m_pAttackedCharacter) return 0;
  auto* pCharacter =
      dynamic_cast<MGCharacter*>(HX2DObjectManager::FindObject(Class::MG_CHARACTER, m_sAttackedCharacter));
  HX2D_CHECK(pCharacter, ERROR_KEY_MISSING);
  m_pAttackedCharacter = pCharacter;
  return 0;
}

ErrorCodeID MGFight::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGMove::Description( pDesc ));
  HX2D_OWN_DESC(MGFightDesc, pFightDesc, pDesc);
  pFightDesc->m_sAttackedCharacter = m_sAttackedCharacter;
  return 0;
}

ErrorCodeID MGFight::Update(float fDt) {
  // The walk itself is the spirit's flight; what the Lua callback answers does not stop the drain.
  (void)MGAction::Update(fDt);
  // Tested before the brain is looked up, so a fight without a target is no error even when the
  // owner has no brain.
  if (!m_pAttackedCharacter) return 0;
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  HX2D_CHECK(pBrain != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(pBrain->UpdateCharacterMoral( fDt, m_pAttackedCharacter ));
  return 0;
}

ErrorCodeID MGFight::Save(HX2DFile* pFile) {
  MGFightData data;
  // The living villager's name comes first; the stored one serves while no pointer is held.
  data.m_sAttackedCharacter = m_pAttackedCharacter ? m_pAttackedCharacter->GetName() : m_sAttackedCharacter;
  return SaveWalk(pFile, this, GetBlockName(), *this, m_bKeepWhenDone, "attacked_character",
                  data.m_sAttackedCharacter);
}

ErrorCodeID MGFight::SetDone() {
  (void)MGAction::SetDone();
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  if (!pBrain || !m_pAttackedCharacter) return 0;
  HX2D_CALL(pBrain->SetCharacterScared( m_pAttackedCharacter ));
  return 0;
}

// Unlike SetDone, a cancelled fight scares nobody; it only stops the target's emoticon.
ErrorCodeID MGFight::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  if (m_pAttackedCharacter) m_pAttackedCharacter->GetEmoticon().Stop();
  return 0;
}

bool MGFight::IsFinished() {
  // A musician who still resists holds the spirit where it stands, arrived or not.
  MGSpiritBrain* pBrain = SpiritBrainOf(GetOwner());
  // With a limit of 30, a moral of 40 keeps the fight going, while exactly 30 lets it through to
  // the walk's own test. So the fight ends only when the target has given way and the walk is
  // finished too.
  if (pBrain && pBrain->GetAttackingMusician() && m_pAttackedCharacter &&
      m_pAttackedCharacter->GetMoral() > m_pAttackedCharacter->GetMoralLimitBeforeFleeing()) {
    return false;
  }
  return MGMove::IsFinished();
}

// The comparison makes a call about some other villager harmless.
void MGFight::ForgetTarget(MGCharacter* pCharacter) {
  if (m_pAttackedCharacter == pCharacter) m_pAttackedCharacter = nullptr;
}

MGFight* CreateFight(MGCharacter* pCharacter, const str& sLabel, const TVec2& vPoint) {
  MGFight* pFightAction = new MGFight();
  MGFightDesc FightDesc;
  FightDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_FIGHT);
  FightDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_FIGHT);
  FightDesc.m_vDestination = vPoint;
  FightDesc.m_sLabel = sLabel;
  FightDesc.m_sAttackedCharacter = pCharacter ? pCharacter->GetName() : str();
  if (HX2D_REPORT(pFightAction->Create( &FightDesc )) != 0) {
    delete pFightAction;
    return nullptr;
  }
  // The description carries only the name, so the pointer is set separately; PostCreate then finds
  // it present and skips the search. A null villager gives an empty name and a fight without a
  // target.
  pFightAction->SetAttackedCharacter(pCharacter);
  pFightAction->SetKeepWhenDone(false);
  return pFightAction;
}
