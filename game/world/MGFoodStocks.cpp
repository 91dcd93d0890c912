#include "game/world/MGFoodStocks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGRandom.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFoodStock.h"

namespace {

const char* const kReservoirName = "LD_reservoir";
const char* const kMillStockName = "LD_mill_stock";

// A stock is full when it holds its maximum exactly.
bool IsFull(const MGFoodStock* pStock) {
  return pStock && pStock->GetCurrentStock() == static_cast<float>(pStock->GetStockMaxValue());
}

float Amount(const MGFoodStock* pStock) { return pStock ? pStock->GetCurrentStock() : 0.f; }

bool IsMillUnlocked() {
  const MGTuning* pTuning = MGTuning::Get();
  return pTuning && pTuning->m_bMillUnlocked;
}

// fFactor raised to the power n by repeated squaring in extended precision, rounded once to a float at the end.
float PowerOf(float fFactor, size_t n) {
  long double dResult = 1.0L;
  long double dSquare = fFactor;
  while (n != 0) {
    if (n & 1u) dResult *= dSquare;
    dSquare *= dSquare;
    n >>= 1u;
  }
  return static_cast<float>(dResult);
}

// A result that no longer fits a float (absurd tuning) stays the largest float rather than an infinity.
float FiniteFloat(float f) {
  if (std::isnan(f)) return 0.f;
  return std::max(-FLT_MAX, std::min(FLT_MAX, f));
}

size_t VillagerNameCount() { return HX2DObjectManager::GetNameCount(Class::MG_CHARACTER); }

} // namespace

MGFoodStock* MGFoodStocks::FindFoodStock(const char* sName, MGFoodStock*& pStock, bool& bReported) {
  if (pStock) return pStock;
  pStock = dynamic_cast<MGFoodStock*>(HX2DObjectManager::GetObjectByName(sName));
  // A level without it plays on with no food there: said once a game, not every frame, and as a warning, since
  // the game goes on and may be saved.
  if (!pStock && !bReported) {
    bReported = true;
    LogWarningWithID(ERROR_KEY_MISSING,
                     lw::Format("The food stock \"%s\" does not exist: it counts as holding nothing", sName).c_str(),
                     __LINE__, __FILE__);
  }
  return pStock;
}

MGFoodStock* MGFoodStocks::GetReservoirStock() {
  return FindFoodStock(kReservoirName, m_pReservoirStock, m_bReservoirMissingReported);
}

MGFoodStock* MGFoodStocks::GetMillStock() {
  return FindFoodStock(kMillStockName, m_pMillStock, m_bMillMissingReported);
}

void MGFoodStocks::ForgetObject(const HX2DObject* pObject) {
  if (m_pReservoirStock && static_cast<const HX2DObject*>(m_pReservoirStock) == pObject) m_pReservoirStock = nullptr;
  if (m_pMillStock && static_cast<const HX2DObject*>(m_pMillStock) == pObject) m_pMillStock = nullptr;
}

MGFoodStock* MGFoodStocks::GetFoodStockToFill() {
  MGFoodStock* pReservoir = GetReservoirStock();
  if (IsMillUnlocked() && IsFull(pReservoir)) {
    if (MGFoodStock* pMill = GetMillStock()) return pMill;
  }
  return pReservoir;
}

MGFoodStock* MGFoodStocks::GetFoodStockToTakeFrom() {
  if (IsMillUnlocked()) {
    MGFoodStock* pMill = GetMillStock();
    if (pMill && !pMill->IsEmpty()) return pMill;
  }
  return GetReservoirStock();
}

float MGFoodStocks::GetFoodReserveValue() { return Amount(GetReservoirStock()) + Amount(GetMillStock()); }

bool MGFoodStocks::IsFoodStockFull() {
  if (!IsFull(GetReservoirStock())) return false;
  return !IsMillUnlocked() || IsFull(GetMillStock());
}

void MGFoodStocks::GainFood(float fAmount) {
  if (!std::isfinite(fAmount)) {
    HX2D_WARNING("GainFood was given an amount that is not a number; the stocks stay as they are");
    return;
  }
  MGFoodStock* pReservoir = GetReservoirStock();
  MGFoodStock* pMill = GetMillStock();
  // The stock is chosen again after the first one: a gain fills the reservoir and overflows into an unlocked
  // mill, a loss empties an unlocked mill and goes on into the reservoir.
  if (fAmount > 0.f) {
    if (MGIGame* pGame = MGIGame::Get()) pGame->AddCumulatedFood(fAmount);
    MGFoodStock* pStock = GetFoodStockToFill();
    if (pStock && pStock == pReservoir) {
      const float fMax = static_cast<float>(pReservoir->GetStockMaxValue());
      if (pReservoir->GetCurrentStock() + fAmount > fMax) {
        fAmount = pReservoir->GetCurrentStock() + fAmount - fMax;
        pReservoir->SetCurrentStock(fMax);
      } else {
        pReservoir->AddFood(fAmount);
        fAmount = 0.f;
      }
    }
    pStock = GetFoodStockToFill();
    if (pStock && pStock == pMill && pStock != pReservoir) {
      const float fMax = static_cast<float>(pMill->GetStockMaxValue());
      // What the mill cannot take is lost.
      if (pMill->GetCurrentStock() + fAmount > fMax) pMill->SetCurrentStock(fMax);
      else pMill->AddFood(fAmount);
    }
    return;
  }
  MGFoodStock* pStock = GetFoodStockToTakeFrom();
  if (pStock && pStock == pMill) {
    if (pMill->GetCurrentStock() + fAmount < 0.f) {
      fAmount = pMill->GetCurrentStock() + fAmount;
      pMill->SetCurrentStock(0.f);
    } else {
      pMill->AddFood(fAmount);
      fAmount = 0.f;
    }
  }
  pStock = GetFoodStockToTakeFrom();
  if (pStock && pStock == pReservoir && pStock != pMill) {
    // What the reservoir cannot give is not owed.
    if (pReservoir->GetCurrentStock() + fAmount < 0.f) pReservoir->SetCurrentStock(0.f);
    else pReservoir->AddFood(fAmount);
  }
}

ErrorCodeID MGFoodStocks::UpdateIdleFoodWarning() {
  // Nobody to send: the stocks need not even be looked at.
  if (HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER_BRAIN) == 0) return 0;
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning || static_cast<int>(GetFoodReserveValue()) >= pTuning->m_iFoodGatheringStart) return 0;

  // The brains in id order, sorted into who gathers already and, for the others, in the order they are asked:
  // the idle, the trainees, those working alone, those working in a group. The lists keep their memory between
  // frames.
  HX2DObjectManager::GetObjectList(Class::MG_CHARACTER_BRAIN, m_vIdleWarnBrains);
  for (std::vector<MGCharacterBrain*>& vList : m_avIdleWarnLists) vList.clear();
  int iGathering = 0;
  for (HX2DObject* pObject : m_vIdleWarnBrains) {
    MGCharacterBrain* pBrain = dynamic_cast<MGCharacterBrain*>(pObject);
    if (!pBrain) continue;
    if (pBrain->IsGathering()) {
      ++iGathering;
      continue;
    }
    const MGQuestElement* pTask = pBrain->GetAssignedQuestElement();
    const int iList = !pTask                           ? 0
                      : pTask->IsTraining()            ? 1
                      : pTask->GetNumberOfUsers() <= 1 ? 2
                                                       : 3;
    m_avIdleWarnLists[iList].push_back(pBrain);
  }
  const int iBrains = iGathering + static_cast<int>(m_avIdleWarnLists[0].size() + m_avIdleWarnLists[1].size() +
                                                    m_avIdleWarnLists[2].size() + m_avIdleWarnLists[3].size());
  const int iRequired = std::max(1, static_cast<int>(iBrains * pTuning->m_fGatheringPercentage));

  while (iGathering < iRequired) {
    std::vector<MGCharacterBrain*>* pList = nullptr;
    for (std::vector<MGCharacterBrain*>& vList : m_avIdleWarnLists) {
      if (!vList.empty()) {
        pList = &vList;
        break;
      }
    }
    if (!pList) break;
    const int iIndex = std::max(0, MGRandom::Index(static_cast<int>(pList->size())));
    MGCharacterBrain* pBrain = (*pList)[iIndex];
    pList->erase(pList->begin() + iIndex);

    const MGQuestElement* pJob = pBrain->GetCurrentQuestElement();
    if (pJob && !pJob->IsInterruptible()) continue;
    if (!pBrain->CanThink()) continue;
    const HX2DTimer* pWait = pBrain->GetCannotAutoGatherYetTimer();
    if (pWait && pWait->GetTimeLeft() != 0.f) continue;
    MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pBrain->GetOwner());
    if (!pCharacter) continue;
    HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( "emote_action_collecte", -1 ), true, "" ));
    pBrain->SetAutoGather(true);
    ++iGathering;
  }
  return 0;
}

int MGFoodStocks::GetBanquetNeededFood() const {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return 0;
  const float fPower = PowerOf(pTuning->m_fBanquetCostPowerFactor, VillagerNameCount());
  return lw::ClampToInt(static_cast<double>(FiniteFloat(pTuning->m_fBanquetCostPerCharacter * fPower)));
}

float MGFoodStocks::GetBanquetNewStock() const {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return 0.f;
  const float fPower = PowerOf(pTuning->m_fBanquetStockPowerFactor, VillagerNameCount());
  return FiniteFloat(pTuning->m_fBanquetStockPerCharacter * fPower);
}
