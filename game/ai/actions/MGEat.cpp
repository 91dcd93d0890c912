/*
 * Turns the food a villager carries into hunger points frame by frame, raising its moral
 * meanwhile, until nothing is carried. A meal is made from a Lua table or by CreateEat, and both
 * end in Create, which copies the shared data fields and registers the action. The eating point
 * starts as a marker value, is drawn the first time GetEatPoint is asked, and returns to the
 * marker when the meal is done or cancelled. One field table serves both loading and saving, so
 * the two keep the same keys.
 */
#include "game/ai/actions/MGEat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "sdk/core/TRandom.h"

namespace {

const HX2DField<MGEatData> kEatFields[] = {
    {"eat_factor", &MGEatData::m_fEatFactor, 1.f},
    {"destinationX", &MGEatData::m_vDestination, HX2DAxis::X},
    {"destinationY", &MGEatData::m_vDestination, HX2DAxis::Y},
};

// An eating point not chosen yet.
const float kNoPoint = -10000.f;
// How far from where the villager stands its eating point may be drawn, on each axis.
const int kEatPointReach = 150;

// The Lua functions that start and stop the munching sound, unless the table names others.
const char* const kPlayEatSound = "PlayEatSound";
const char* const kKillEatSound = "KillEatSound";

} // namespace

// The sound callbacks are filled in last and only where the table left them empty, so a table can
// replace one and keep the others. Done and cancel share the same stopping function, because
// either way of ending must silence what the in-progress callback started.
ErrorCodeID MGEat::LoadFromLua(TLuaTable* pTable, MGEatDesc* pEatDesc) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pEatDesc, HX2DObjectManager::GetAvailableName( Class::MG_EAT ), HX2DObjectManager::GetAvailableID( Class::MG_EAT ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pEatDesc, ActionState::NONE ));
  HX2DLoadFields(pTable, *pEatDesc, kEatFields);
  if (pEatDesc->m_sCallbackInProgress.empty()) pEatDesc->m_sCallbackInProgress = kPlayEatSound;
  if (pEatDesc->m_sCallbackDone.empty()) pEatDesc->m_sCallbackDone = kKillEatSound;
  if (pEatDesc->m_sCallbackCancel.empty()) pEatDesc->m_sCallbackCancel = kKillEatSound;
  return 0;
}

ErrorCodeID MGEat::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGEatDesc, pEatDesc, pDesc);
  static_cast<MGEatData&>(*this) = *pEatDesc;
  // Tested before RegisterAction, so an action whose id belongs to another class is never
  // registered as a meal.
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_EAT, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGEat::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGEatDesc, pEatDesc, pDesc);
  static_cast<MGEatData&>(*pEatDesc) = *this;
  return 0;
}

// Exact float comparison works because the marker is assigned as a constant, never computed. Both
// axes must match: (-10000, 5) counts as a chosen point.
bool MGEat::HasEatPoint() const { return !(m_vDestination.x == kNoPoint && m_vDestination.y == kNoPoint); }

// The result is stored, so repeated calls during one meal give the same spot. With the owner at
// (400, 300) and draws of 50 and -120, the candidate is (450, 180), which the graph then moves
// onto a path. Without a renderable owner the marker itself is returned and nothing is drawn.
TVec2 MGEat::GetEatPoint() {
  const HX2DRenderableObject* pOwner = dynamic_cast<const HX2DRenderableObject*>(m_pOwner);
  if (HasEatPoint() || !pOwner) return m_vDestination;
  // Around where the villager stands when the brain prepares the meal: at the stock, after its gathering.
  const int iX = g_pRandom ? g_pRandom->RandRange(-kEatPointReach, kEatPointReach) : 0;
  const int iY = g_pRandom ? g_pRandom->RandRange(-kEatPointReach, kEatPointReach) : 0;
  const TVec2 vPoint = pOwner->GetPosition() + TVec2(static_cast<float>(iX), static_cast<float>(iY));
  const MGGraph* pGraph = MGGraph::GetInstance();
  m_vDestination = pGraph ? pGraph->GetClosestPositionInThePath(vPoint) : vPoint;
  return m_vDestination;
}

ErrorCodeID MGEat::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  const MGTuning* pTuning = MGTuning::Get();
  HX2D_CHECK(pTuning != NULL, ERROR_NULL_POINTER);
  const float fCarried = pCharacter->GetTransportFood();
  // The elapsed time is in milliseconds and the rate per second, hence 0.001. At rate 2 over 500
  // ms the meal wants 1 unit; with 0.4 carried it takes 0.4, and the subtraction below gives
  // exactly zero, which IsFinished relies on.
  const float fEaten = std::min(m_fEatFactor * fDt * 0.001f, fCarried);
  // Two different factors share a name here: the action's own is food per second, the tuning's is
  // hunger points gained per unit of food. A higher hunger value means a fuller villager.
  pCharacter->SetHunger(pCharacter->GetHunger() + fEaten * pTuning->m_fEatFactor);
  pCharacter->SetTransportFood(fCarried - fEaten);
  // Moral grows with time spent eating, not with the amount eaten.
  pCharacter->SetMoral(pCharacter->GetMoral() + fDt * 0.001f * pTuning->m_fEatMoralIncrease);
  return 0;
}

bool MGEat::IsFinished() {
  const MGCharacter* pCharacter = dynamic_cast<const MGCharacter*>(m_pOwner);
  return pCharacter && pCharacter->GetTransportFood() == 0.f;
}

ErrorCodeID MGEat::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  m_vDestination = TVec2(kNoPoint, kNoPoint);
  return 0;
}

ErrorCodeID MGEat::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  m_vDestination = TVec2(kNoPoint, kNoPoint);
  return 0;
}

str MGEat::GetLabel() {
  const MGCharacter* pCharacter = dynamic_cast<const MGCharacter*>(m_pOwner);
  if (!pCharacter) return MGAction::GetLabel();
  // The cast drops the fraction, so a hunger of 15.9 is shown as 15.
  return MGLabels::JoinValue(MGAction::GetLabel(), lw::Format("%d", static_cast<int>(pCharacter->GetHunger())));
}

ErrorCodeID MGEat::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Eat\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kEatFields) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

MGEat* CreateEat(float fEatFactor) {
  MGEat* pEat = new MGEat();
  MGEatDesc EatDesc;
  EatDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_EAT);
  EatDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_EAT);
  EatDesc.m_sLabel = "eating";
  // A rate that is not a number would never finish the meal: the usual rate instead.
  EatDesc.m_fEatFactor = std::isfinite(fEatFactor) ? fEatFactor : 1.f;
  EatDesc.m_sCallbackInProgress = kPlayEatSound;
  EatDesc.m_sCallbackDone = kKillEatSound;
  EatDesc.m_sCallbackCancel = kKillEatSound;
  // Until Create succeeds the meal still belongs to this function, which must delete it before
  // returning null.
  if (HX2D_REPORT(pEat->Create( &EatDesc )) != 0) {
    delete pEat;
    return nullptr;
  }
  pEat->SetKeepWhenDone(false);
  return pEat;
}
