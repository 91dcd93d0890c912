#include "game/ai/actions/MGGather.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimer.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGLabels.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "game/world/MGSource.h"
#include "sdk/script/TScript.h"

namespace {

// Read in this order; saved in another (the save walks its own key list).
const HX2DField<MGGatherData> kGatherFields[] = {
    {"source", &MGGatherData::m_sSource},
    {"foodgathered", &MGGatherData::m_fFoodGathered},
    {"gather_factor", &MGGatherData::m_fGatherFactor, 0.f},
    {"for_eating", &MGGatherData::m_bForEating, false},
};

// The gathering period: its length and the time left, which defaults to the length.
const HX2DField<HX2DTimerData> kCollectTimerFields[] = {
    {"collectTime", &HX2DTimerData::m_fLength},
    {"collectLeftTime", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
};

// Gathering there also trains the villagers for the mill.
const char* const kNatureTrainingSource = "LD_nature_training";

HX2DTimerDesc* NewTimerDesc() {
  HX2DTimerDesc* pDesc = new HX2DTimerDesc();
  HX2DTimer::NameDesc(pDesc);
  return pDesc;
}

float MillNatureXp() {
  TScript* pScript = GameScript();
  return pScript ? LuaNumberToFloat(pScript->GetGlobalNumber("mill_nature_xp", 0.0)) : 0.f;
}

// The banquet's elements whose workers need the food more than a hungry villager: cooking, brewing, playing.
const char* const kBanquetElements[] = {"G_banquet_cook", "G_banquet_brew", "G_banquet_play"};

} // namespace

MGGatherDesc::~MGGatherDesc() { delete m_CollectTimer; }

MGGather::MGGather() : m_pCollectTimer(new HX2DTimer()) {}

MGGather::~MGGather() { delete m_pCollectTimer; }

ErrorCodeID MGGather::LoadFromLua(TLuaTable* pTable, MGGatherDesc* pDesc, const str& sDefaultSource,
                                  int iDefaultFoodGathered, float fDefaultCollectTime) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_GATHER ), HX2DObjectManager::GetAvailableID( Class::MG_GATHER ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  pDesc->m_sSource = sDefaultSource;
  pDesc->m_fFoodGathered = static_cast<float>(iDefaultFoodGathered);
  HX2DLoadFields(pTable, *pDesc, kGatherFields);
  delete pDesc->m_CollectTimer;
  pDesc->m_CollectTimer = NewTimerDesc();
  pDesc->m_CollectTimer->m_fLength = fDefaultCollectTime;
  HX2DLoadFields(pTable, *pDesc->m_CollectTimer, kCollectTimerFields);
  return 0;
}

ErrorCodeID MGGather::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGGatherDesc, pGDesc, pDesc);
  HX2D_CHECK(pGDesc->m_CollectTimer != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pCollectTimer->Create( pGDesc->m_CollectTimer ));
  static_cast<MGGatherData&>(*this) = *pGDesc;
  m_bTraining = m_sSource == kNatureTrainingSource;
  m_fXpBonusMill = MillNatureXp();
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_GATHER, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGGather::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGGatherDesc, pGDesc, pDesc);
  delete pGDesc->m_CollectTimer;
  HX2DTimerDesc* pTimerDesc = new HX2DTimerDesc();
  pGDesc->m_CollectTimer = pTimerDesc;
  HX2D_CALL(m_pCollectTimer->Description( pTimerDesc ));
  static_cast<MGGatherData&>(*pGDesc) = *this;
  // A copy starts a period of its own.
  pGDesc->m_fFoodGathered = 0.f;
  return 0;
}

MGSource* MGGather::GetSource() {
  // Asked every frame: a plain name is looked up as it stands, without a copy.
  HX2DObject* pObject = IsObjectNameAlias(m_sSource)
                            ? HX2DObjectManager::GetObject(Class::MG_SOURCE, ResolveObjectName(m_sSource))
                            : HX2DObjectManager::GetObject(Class::MG_SOURCE, m_sSource);
  MGSource* pSource = dynamic_cast<MGSource*>(pObject);
  HX2D_CHECK_OR(pSource != NULL, ERROR_NULL_POINTER, nullptr);
  return pSource;
}

ErrorCodeID MGGather::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  HX2D_CALL(RetrieveInProgressStatus());
  m_pCollectTimer->Reset();
  m_pCollectTimer->SetPaused(false);
  m_fFoodGathered = 0.f;
  return 0;
}

ErrorCodeID MGGather::RetrieveInProgressStatus() {
  HX2D_CALL(MGAction::RetrieveInProgressStatus());
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  pSource->AddUser(m_pOwner);
  m_uCurrentSourceID = pSource->GetID();
  return 0;
}

ErrorCodeID MGGather::LeaveSource() {
  // The source the villager was registered on, if it is still there, and the one the name gives now.
  if (MGSource* pCurrent = dynamic_cast<MGSource*>(HX2DObjectManager::GetObjectByID(m_uCurrentSourceID)))
    pCurrent->RemoveUser(m_pOwner);
  m_uCurrentSourceID = INVALID_OBJECT_ID;
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  pSource->RemoveUser(m_pOwner);
  return 0;
}

ErrorCodeID MGGather::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  if (GetState() != ActionState::IN_PROGRESS) return 0;
  HX2D_CALL(m_pCollectTimer->Update( fDt ));
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);

  // The name may be an alias whose stock changes: the villager follows it.
  if (pSource->GetID() != m_uCurrentSourceID) {
    if (MGSource* pPrevious = dynamic_cast<MGSource*>(HX2DObjectManager::GetObjectByID(m_uCurrentSourceID)))
      pPrevious->RemoveUser(m_pOwner);
    pSource->AddUser(m_pOwner);
    m_uCurrentSourceID = pSource->GetID();
  }

  const float fFactor = pCharacter->GetWorkEfficiency(m_eCompetenceUsed, m_bForEating) * m_fGatherFactor;
  m_fFoodGathered += pSource->DiminishStock(fDt, fFactor);

  // The training pays a bonus per frame while the mill fills; a frame without time (a pause, a tutorial dialog)
  // pays nothing.
  if (m_bTraining && fDt > 0.f) {
    MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
    MGFoodStock* pMill = pFoodStocks ? pFoodStocks->GetMillStock() : nullptr;
    if (pMill && pFoodStocks->GetFoodStockToFill() == pMill)
      HX2D_CALL(pCharacter->IncreaseCompetence( m_eXpImproved, m_fXpBonusMill ));
  }
  return 0;
}

bool MGGather::IsFinished() {
  MGSource* pSource = GetSource();
  if (!pSource) return true;
  if (m_pCollectTimer->HasEnded() || pSource->IsEmpty()) return true;
  return m_bForEating && IsFoodNeededForBanquet();
}

bool MGGather::IsFoodNeededForBanquet() const {
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  TScript* pScript = GameScript();
  if (!pFoodStocks || !pScript) return false;
  // A level without the banquet's elements has no banquet to give way to.
  bool bBanquet = false;
  int iWorkers = 0;
  for (const char* sGlobal : kBanquetElements) {
    const str sElement = pScript->GetGlobalString(sGlobal, "");
    if (sElement.empty() || !dynamic_cast<MGQuestElement*>(HX2DObjectManager::GetObjectByName(sElement))) continue;
    bBanquet = true;
    iWorkers += MGQuestElement::GetNumberOfUsersUsingQuestElement(sElement);
  }
  return bBanquet && (iWorkers == 1 || iWorkers == 2) &&
         pFoodStocks->GetFoodReserveValue() <= static_cast<float>(pFoodStocks->GetBanquetNeededFood());
}

ErrorCodeID MGGather::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  if (MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner)) pCharacter->SetTransportFood(m_fFoodGathered);
  HX2D_CALL(LeaveSource());
  return 0;
}

ErrorCodeID MGGather::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  if (MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner)) pCharacter->SetTransportFood(0.f);
  HX2D_CALL(LeaveSource());
  return 0;
}

ErrorCodeID MGGather::Simulate(float fDt) {
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  HX2D_CHECK(pCharacter != NULL, ERROR_NULL_POINTER);
  MGSource* pSource = GetSource();
  HX2D_CHECK(pSource != NULL, ERROR_NULL_POINTER);
  const float fFactor = pCharacter->GetWorkEfficiency(m_eCompetenceUsed, m_bForEating) * m_fGatherFactor;
  pCharacter->SetTransportFood(pSource->DiminishStock(fDt, fFactor));
  if (!pSource->IsEmpty()) HX2D_CALL(MGAction::Simulate( fDt ));
  return 0;
}

str MGGather::GetLabel() {
  if (!GetSource()) return "";
  return MGLabels::JoinValue(MGAction::GetLabel(), MGLabels::Get("gather_fruits", ""));
}

ErrorCodeID MGGather::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Gather\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kGatherFields, {"source", "foodgathered", "gather_factor"}) != 0) return 1;
  if (HX2DWriteSaveLine(pFile, "collectTime", m_pCollectTimer->GetLength()) != 0) return 1;
  if (HX2DWriteSaveLine(pFile, "collectLeftTime", m_pCollectTimer->GetTimeLeft()) != 0) return 1;
  if (HX2DSaveFields(pFile, *this, kGatherFields, {"for_eating"}) != 0) return 1;
  return HX2DWriteSaveLine(pFile, "},\n");
}

MGGather* CreateGather(float fGatherFactor, const str& sSourceName, float fCollectTime, const str& sLabel,
                       bool bForEating) {
  MGGather* pGather = new MGGather();
  MGGatherDesc GatherDesc;
  GatherDesc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_GATHER);
  GatherDesc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_GATHER);
  GatherDesc.m_sLabel = sLabel;
  GatherDesc.m_sSource = sSourceName;
  GatherDesc.m_fGatherFactor = std::isfinite(fGatherFactor) ? fGatherFactor : 0.f;
  GatherDesc.m_CollectTimer = NewTimerDesc();
  // A period that is not a number would never end.
  const float fPeriod = std::isfinite(fCollectTime) ? fCollectTime : 0.f;
  GatherDesc.m_CollectTimer->m_fLength = fPeriod;
  GatherDesc.m_CollectTimer->m_fTimeLeft = fPeriod;
  GatherDesc.m_bForEating = bForEating;
  if (HX2D_REPORT(pGather->Create( &GatherDesc )) != 0) {
    delete pGather;
    return nullptr;
  }
  pGather->SetKeepWhenDone(false);
  return pGather;
}
