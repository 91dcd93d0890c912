/*
 * Runs a villager's timed dance around a source and works that source's stock down meanwhile.
 * Create resolves the source by name, draws a dancing spot and leaves the timer full and paused,
 * so the dance cannot end until StartDanceTimer or Simulate lets the time run. Update serves
 * normal play and Simulate the time spent away, both applying the same stock formula. Description
 * and Save turn the live state back into loadable fields, taking the source's current name.
 */
#include "game/ai/actions/MGDance.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "sdk/core/TRandom.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/graph/MGGraph.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGSource.h"
#include "sdk/script/TLuaTable.h"

namespace {

// LoadFromLua picks keys from this table by name, in several passes, while Save writes the whole
// table.
const HX2DField<MGDanceData> kDanceFields[] = {
    {"interaction", &MGDanceData::m_sSourceName, ""},
    {"destinationX", &MGDanceData::m_vDestination, HX2DAxis::X},
    {"destinationY", &MGDanceData::m_vDestination, HX2DAxis::Y},
    {"dance_factor", &MGDanceData::m_fDanceFactor, 0.f},
};

// The dance's length and the time it has left, which defaults to the length.
const HX2DField<HX2DTimerData> kDanceTimerFields[] = {
    {"danceTime", &HX2DTimerData::m_fLength, 0.f},
    {"danceLeftTime", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
};

// -1..1.
float SignedDraw() { return g_pRandom ? 2.f * g_pRandom->RandFloat() - 1.f : 0.f; }

} // namespace

// The description and the action each own a timer object of their own; Create and Description pass
// the values across, never the pointer.
MGDanceDesc::MGDanceDesc() : m_DanceTimer(new HX2DTimerDesc()) {}

MGDanceDesc::~MGDanceDesc() { delete m_DanceTimer; }

MGDance::MGDance() : m_pDanceTimer(new HX2DTimer()) {}

MGDance::~MGDance() { delete m_pDanceTimer; }

ErrorCodeID MGDance::LoadFromLua(TLuaTable* pTable, MGDanceDesc* pDDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDDesc, HX2DObjectManager::GetAvailableName( Class::MG_DANCE ), HX2DObjectManager::GetAvailableID( Class::MG_DANCE ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDDesc, ActionState::NONE ));
  HX2DLoadFields(pTable, *pDDesc, kDanceFields, {"interaction"});
  // A dance without an object is refused here, before the remaining keys are read.
  HX2D_CHECK(pDDesc->m_sSourceName != "", ERROR_MISSING_PARAMETER);
  HX2DLoadFields(pTable, *pDDesc, kDanceFields, {"dance_factor"});
  HX2DTimer::NameDesc(pDDesc->m_DanceTimer);
  HX2DLoadFields(pTable, *pDDesc->m_DanceTimer, kDanceTimerFields);
  // The file stores "dancing", the opposite of paused, and Save inverts it the same way. An absent
  // key gives a paused timer.
  pDDesc->m_DanceTimer->m_bPaused = !pTable->GetBoolean("dancing", false);
  HX2DLoadFields(pTable, *pDDesc, kDanceFields, {"destinationX", "destinationY"});
  return 0;
}

ErrorCodeID MGDance::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGDanceDesc, pDDesc, pDesc);
  HX2D_CHECK(pDDesc->m_DanceTimer != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_DANCE, ERROR_WRONG_TYPE);
  HX2D_CALL(m_pDanceTimer->Create( pDDesc->m_DanceTimer ));
  m_pDanceTimer->MakeRunnable();
  // The source must already be registered under this name when the dance is created. The pointer
  // is only borrowed: the destructor deletes the timer alone.
  m_pSource = dynamic_cast<MGSource*>(HX2DObjectManager::GetObject(Class::MG_SOURCE, pDDesc->m_sSourceName));
  HX2D_CHECK(m_pSource != NULL, ERROR_INIT_FAILED);
  // Has to come before the draw, since it also copies the description's destination, which would
  // otherwise overwrite the new spot.
  static_cast<MGDanceData&>(*this) = *pDDesc;
  // Each dancer gets a spot of its own within half the object's picture around it, whatever was saved.
  const float fHalfWidth = static_cast<float>(m_pSource->GetWidth()) / 2.f;
  const float fHalfHeight = static_cast<float>(m_pSource->GetHeight()) / 2.f;
  // Two separate statements fix the order of the draws; as arguments of one call their order would
  // be unspecified, and the same random sequence could give another spot.
  const float r1 = SignedDraw();
  const float r2 = SignedDraw();
  // A raw draw of 0.75 becomes 0.5, so on an object 80 wide the spot lies 0.5 * 40 = 20 from its
  // position. Without a random generator both draws are 0 and the spot is the object's position
  // itself.
  m_vDestination = m_pSource->GetPosition() + TVec2(r1 * fHalfWidth, r2 * fHalfHeight);
  // Applied last so that the stored spot is on the path, even when that moves it out of the drawn
  // area.
  if (const MGGraph* pGraph = MGGraph::GetInstance()) m_vDestination = pGraph->GetClosestPositionInThePath(m_vDestination);
  // The dance waits, whole, for the villager to start dancing.
  m_pDanceTimer->Reset();
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGDance::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGDanceDesc, pDDesc, pDesc);
  static_cast<MGDanceData&>(*pDDesc) = *this;
  if (m_pSource) pDDesc->m_sSourceName = m_pSource->GetName();
  HX2DTimerDesc* pTimerDesc = new HX2DTimerDesc();
  delete pDDesc->m_DanceTimer;
  // The description owns the new timer before it is filled, so its destructor frees it even if
  // filling fails.
  pDDesc->m_DanceTimer = pTimerDesc;
  HX2D_CALL(m_pDanceTimer->Description( pTimerDesc ));
  return 0;
}

ErrorCodeID MGDance::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

void MGDance::StartDanceTimer() { m_pDanceTimer->SetPaused(false); }

ErrorCodeID MGDance::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  // Checked after the base update, which may have changed the state; a dance no longer in progress
  // spends neither time nor stock.
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  HX2D_CALL(m_pDanceTimer->Update( fDt ));
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_pSource != NULL, ERROR_NULL_POINTER);
  // The rate is the dancer's efficiency times the factor: 1.5 with a factor of 0.5 works the stock
  // at 0.75.
  m_pSource->DiminishStock(fDt, pCharacter->GetWorkEfficiency(m_eCompetenceUsed, false) * m_fDanceFactor);
  return 0;
}

ErrorCodeID MGDance::Simulate(float fDt) {
  // Away from the game the villager is dancing all along: the copy it was given has not been started by its
  // frame update, and would otherwise never end.
  m_pDanceTimer->SetPaused(false);
  HX2D_CALL(m_pDanceTimer->Update( fDt ));
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(m_pSource != NULL, ERROR_NULL_POINTER);
  m_pSource->DiminishStock(fDt, pCharacter->GetWorkEfficiency(m_eCompetenceUsed, false) * m_fDanceFactor);
  // Once the object is empty the step stops here and the base simulation is not run.
  if (m_pSource->IsEmpty()) return 0;
  HX2D_CALL(MGAction::Simulate( fDt ));
  return 0;
}

// Time alone ends the dance; the state of the stock plays no part.
bool MGDance::IsFinished() { return m_pDanceTimer->HasEnded(); }

ErrorCodeID MGDance::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Dance\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  MGDanceData data = *this;
  if (m_pSource) data.m_sSourceName = m_pSource->GetName();
  if (HX2DSaveFields(pFile, data, kDanceFields) != 0) return 1;
  // A local description carries the timer's values to the shared field table, so the keys written
  // match those LoadFromLua reads.
  HX2DTimerDesc timer;
  HX2D_CALL(m_pDanceTimer->Description( &timer ));
  if (HX2DSaveFields(pFile, timer, kDanceTimerFields) != 0) return 1;
  if (HX2DWriteSaveLine(pFile, "dancing", !m_pDanceTimer->IsPaused()) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}
