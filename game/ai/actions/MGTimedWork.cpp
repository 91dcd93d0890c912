/*
 * Implements the timed works as one template: a villager wears down a source's stock until a timer
 * ends or the stock is gone. LoadFromLua fills a descriptor with its own timer descriptor, and
 * Create turns these into a live timer and the id of the source. Starting or resuming the work
 * adds the owner to the source's users; SetDone and Cancel take it out again, so these calls must
 * stay paired. In between, Update runs the timer and lowers the stock, and IsFinished tells the
 * brain when to stop.
 */
#include "game/ai/actions/MGTimedWork.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGLabels.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGSource.h"

namespace {

// The same rows serve LoadFromLua and Save, so changing a key here changes what is written as well
// as what is read, and existing saves would no longer match.
const HX2DField<MGTimedWorkData> kTimedWorkFields[] = {
    {"interaction", &MGTimedWorkData::m_sInteraction},
    {"fix_factor", &MGTimedWorkData::m_fFixFactor, 0.f},
};

// The work timer: its length and the time left, which defaults to the length.
const HX2DField<HX2DTimerData> kWorkTimerFields[] = {
    {"fixTime", &HX2DTimerData::m_fLength, 0.f},
    {"fixLeftTime", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
};

} // namespace

template <class Kind>
MGTimedWorkDesc<Kind>::~MGTimedWorkDesc() {
  delete m_WorkTimer;
}

template <class Kind>
MGTimedWork<Kind>::MGTimedWork() : m_pWorkTimer(new HX2DTimer()) {}

template <class Kind>
MGTimedWork<Kind>::~MGTimedWork() {
  delete m_pWorkTimer;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::LoadFromLua(TLuaTable* pTable, Desc* pDesc, const str& sDefaultInteraction) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Kind::kClass ), HX2DObjectManager::GetAvailableID( Kind::kClass ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  // Set before the fields are read, so that a table without "interaction" keeps the default.
  pDesc->m_sInteraction = sDefaultInteraction;
  HX2DLoadFields(pTable, *pDesc, kTimedWorkFields);
  // Create looks the source up by name, so an alias has to be turned into the object's name first.
  pDesc->m_sInteraction = ResolveObjectName(pDesc->m_sInteraction);
  // The descriptor owns its timer; one left from an earlier load is freed before it is replaced.
  delete pDesc->m_WorkTimer;
  pDesc->m_WorkTimer = new HX2DTimerDesc();
  HX2DTimer::NameDesc(pDesc->m_WorkTimer);
  HX2DLoadFields(pTable, *pDesc->m_WorkTimer, kWorkTimerFields);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const Desc, pFDesc, pDesc);
  HX2D_CHECK(pFDesc->m_WorkTimer != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pWorkTimer->Create( pFDesc->m_WorkTimer ));
  static_cast<MGTimedWorkData&>(*this) = *pFDesc;
  // The source has to be registered before the work is created. Only its id is kept afterwards,
  // and GetSource looks it up each time.
  MGSource* pSource = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, m_sInteraction));
  HX2D_CHECK(pSource != NULL, ERROR_INIT_FAILED);
  m_uSourceID = pSource->GetID();
  if (HX2DObjectManager::GetClassFromID(GetID()) != Kind::kClass) {
    const str sWhat = str("the work's id is not of its class ") + Kind::kClassName;
    return HX2DReport(ERROR_WRONG_TYPE, sWhat.c_str(), __LINE__, __FILE__);
  }
  HX2D_CALL(RegisterAction());
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(Desc, pFDesc, pDesc);
  // Description may be given a descriptor that already has a timer, which would leak if it were
  // overwritten.
  delete pFDesc->m_WorkTimer;
  HX2DTimerDesc* pTimerDesc = new HX2DTimerDesc();
  pFDesc->m_WorkTimer = pTimerDesc;
  HX2D_CALL(m_pWorkTimer->Description( pTimerDesc ));
  static_cast<MGTimedWorkData&>(*pFDesc) = *this;
  // The source's present name replaces the one stored at creation; if the source is gone, the
  // stored name stays.
  if (MGSource* pSource = GetSource()) pFDesc->m_sInteraction = pSource->GetName();
  return 0;
}

template <class Kind>
MGSource* MGTimedWork<Kind>::GetSource() {
  return dynamic_cast<MGSource*>(HX2DObjectManager::GetObjectByID(m_uSourceID));
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  // The reset stands here and not in RetrieveInProgressStatus, so a work resumed from a save,
  // which goes through that method alone, keeps its time left.
  m_pWorkTimer->Reset();
  m_pWorkTimer->SetPaused(false);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  // A work loaded while still waiting in the queue is not yet a user of the source; it becomes one
  // when SetInProgress runs.
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  pSource->AddUser(m_pOwner);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  // The source may have left the registry during the work; then there are no users to leave and
  // the work still ends normally.
  if (MGSource* pSource = GetSource()) pSource->RemoveUser(m_pOwner);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  if (MGSource* pSource = GetSource()) pSource->RemoveUser(m_pOwner);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  HX2D_CALL(m_pWorkTimer->Update( fDt ));
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  // An efficiency of 0.5 with a factor of 2 wears the stock at rate 1; the default factor of 0
  // gives rate 0.
  pSource->DiminishStock(fDt, pCharacter->GetWorkEfficiency(m_eCompetenceUsed, false) * m_fFixFactor);
  return 0;
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Simulate(float fDt) {
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  // The stock goes down before the base call, because the test below decides from what is left
  // whether MGAction::Simulate runs at all.
  pSource->DiminishStock(fDt, pCharacter->GetWorkEfficiency(m_eCompetenceUsed, false) * m_fFixFactor);
  if (pSource->IsEmpty()) return 0;
  HX2D_CALL(MGAction::Simulate( fDt ));
  return 0;
}

template <class Kind>
bool MGTimedWork<Kind>::IsFinished() {
  if (m_pWorkTimer->HasEnded()) return true;
  MGSource* pSource = GetSource();
  // A source no longer registered counts as finished, just like an empty one.
  return !pSource || pSource->IsEmpty();
}

// The percentage is 99 less the stock with its decimals cut off: a stock of 62.8 gives 99 - 62 =
// 37, an empty one 99, and a full one -1, raised to 0. Without a source, only the action's own
// label is shown.
template <class Kind>
str MGTimedWork<Kind>::GetLabel() {
  MGSource* pSource = GetSource();
  if (!pSource) return MGAction::GetLabel();
  // The work done, as the HUD shows it: never below 0.
  const int iDone = std::max(0, 99 - static_cast<int>(pSource->GetStockPercent()));
  const str sWork = MGAction::GetLabel() + " " + MGLabels::GetInSentence(pSource->GetLabelKey());
  return MGLabels::JoinValue(sWork, MGLabels::Percent(iDone));
}

template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Save(HX2DFile* pFile) {
  str& sOpening = HX2DSaveLineBuffer();
  sOpening.assign(Kind::kBlock).append("\n{\n", 3);
  if (HX2DWriteSaveLine(pFile, sOpening) != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kTimedWorkFields, {"interaction"}) != 0) return 1;
  if (HX2DWriteSaveLine(pFile, "fixTime", m_pWorkTimer->GetLength()) != 0) return 1;
  const float fTimeLeft = m_pWorkTimer->GetTimeLeft();
  // Just one of the two fixLeftTime lines is written. Fix, Clean and Sweep put it after
  // fix_factor, the other kinds before; the fields are saved by key so that the table can be split
  // around it.
  if (!Kind::kFactorBeforeTimeLeft && HX2DWriteSaveLine(pFile, "fixLeftTime", fTimeLeft) != 0) return 1;
  if (HX2DSaveFields(pFile, *this, kTimedWorkFields, {"fix_factor"}) != 0) return 1;
  if (Kind::kFactorBeforeTimeLeft && HX2DWriteSaveLine(pFile, "fixLeftTime", fTimeLeft) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

// The method bodies are visible only here, so a new kind needs both its lines in this list, and
// the matching extern lines in the header, or its users will not link.
template class MGTimedWorkDesc<MGFixKind>;
template class MGTimedWorkDesc<MGInspectKind>;
template class MGTimedWorkDesc<MGMusicKind>;
template class MGTimedWorkDesc<MGSowKind>;
template class MGTimedWorkDesc<MGCleanKind>;
template class MGTimedWorkDesc<MGSweepKind>;
template class MGTimedWork<MGFixKind>;
template class MGTimedWork<MGInspectKind>;
template class MGTimedWork<MGMusicKind>;
template class MGTimedWork<MGSowKind>;
template class MGTimedWork<MGCleanKind>;
template class MGTimedWork<MGSweepKind>;
