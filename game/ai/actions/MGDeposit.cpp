/*
 * Moves the food a villager carries into a stock and keeps the villager registered as a user of
 * that stock meanwhile. SetInProgress adds the user, and SetDone or Cancel removes it, so each
 * start needs one of these two endings. MoveFood does the transfer for both SetDone and Simulate.
 * The stock is kept as a name and looked up by GetStock at each use, and a null m_pDepositTimer
 * stands everywhere for a deposit without a wait.
 */
#include "game/ai/actions/MGDeposit.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAnim.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"

namespace {

// No default is given here, which lets the caller's default stock survive an absent key.
const HX2DField<MGDepositData> kDepositFields[] = {
    {"stock", &MGDepositData::m_sStock},
};

// The wait at the stock: its length and the time left, which defaults to the length.
const HX2DField<HX2DTimerData> kDepositTimerFields[] = {
    {"fixTime", &HX2DTimerData::m_fLength, 0.f},
    {"fixLeftTime", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
};

// The alias of the stock that receives food: with it, what the reservoir cannot take stays with the villager.
const char* const kStockToFill = "id_stock_nourriture_drop";

} // namespace

MGDepositDesc::~MGDepositDesc() { delete m_DepositTimer; }

MGDeposit::~MGDeposit() { delete m_pDepositTimer; }

ErrorCodeID MGDeposit::LoadFromLua(TLuaTable* pTable, MGDepositDesc* pDesc, const str& sDefaultStock) {
  HX2D_CALL(HX2DObject::LoadFromLua( pTable, pDesc, HX2DObjectManager::GetAvailableName( Class::MG_DEPOSITE ), HX2DObjectManager::GetAvailableID( Class::MG_DEPOSITE ) ));
  HX2D_CALL(MGAction::LoadFromLua( pTable, pDesc, ActionState::NONE ));
  // Set before the table is read, so that "stock" in the script overrides it.
  pDesc->m_sStock = sDefaultStock;
  HX2DLoadFields(pTable, *pDesc, kDepositFields);
  // Frees the timer of an earlier load, as the same description may be filled twice.
  delete pDesc->m_DepositTimer;
  pDesc->m_DepositTimer = new HX2DTimerDesc();
  HX2DTimer::NameDesc(pDesc->m_DepositTimer);
  HX2DLoadFields(pTable, *pDesc->m_DepositTimer, kDepositTimerFields);
  return 0;
}

ErrorCodeID MGDeposit::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGDepositDesc, pDDesc, pDesc);
  delete m_pDepositTimer;
  // Cleared at once, so a failure further down cannot leave the destructor a pointer that is
  // already deleted.
  m_pDepositTimer = nullptr;
  // A length of exactly 0 creates no timer, and IsFinished then goes by the animation.
  if (pDDesc->m_DepositTimer && pDDesc->m_DepositTimer->m_fLength != 0.f) {
    m_pDepositTimer = new HX2DTimer();
    HX2D_CALL(m_pDepositTimer->Create( pDDesc->m_DepositTimer ));
  }
  static_cast<MGDepositData&>(*this) = *pDDesc;
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_DEPOSITE, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGDeposit::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Description( pDesc ));
  HX2D_OWN_DESC(MGDepositDesc, pDDesc, pDesc);
  delete pDDesc->m_DepositTimer;
  HX2DTimerDesc* pTimerDesc = new HX2DTimerDesc();
  pDDesc->m_DepositTimer = pTimerDesc;
  // Without a wait the description still gets a timer, left as it was constructed.
  if (m_pDepositTimer) HX2D_CALL(m_pDepositTimer->Description( pTimerDesc ));
  static_cast<MGDepositData&>(*pDDesc) = *this;
  return 0;
}

// The name is resolved at every call, so an alias leads to whatever it stands for at that moment.
// A source that is not a food stock fails the cast and counts as missing.
MGFoodStock* MGDeposit::GetStock() {
  HX2DObject* pObject = HX2DObjectManager::GetObject(Class::MG_SOURCE, ResolveObjectName(m_sStock));
  MGFoodStock* pStock = dynamic_cast<MGFoodStock*>(pObject);
  HX2D_CHECK_OR(pStock != NULL, ERROR_NULL_POINTER, nullptr);
  return pStock;
}

// Stores the object's own name in place of any alias. A deposit redirected from the stock-to-fill
// alias thus stops matching it in MoveFood, and the villager then keeps no remainder. A null stock
// changes nothing.
void MGDeposit::SetStock(HX2DObject* pStock) {
  if (pStock) m_sStock = pStock->GetName();
}

ErrorCodeID MGDeposit::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  // A user of the stock while it deposits: leaving frees the action position it was sent to.
  if (MGFoodStock* pStock = GetStock()) pStock->AddUser(m_pOwner);
  HX2D_CALL(RetrieveInProgressStatus());
  if (m_pDepositTimer) {
    // Every start waits the full length. The timer is released after the reset, because a reset
    // leaves it paused.
    m_pDepositTimer->Reset();
    m_pDepositTimer->SetPaused(false);
  }
  return 0;
}

ErrorCodeID MGDeposit::Update(float fDt) {
  HX2D_CALL(MGAction::Update( fDt ));
  if (GetState() == ActionState::IN_PROGRESS && m_pDepositTimer) HX2D_CALL(m_pDepositTimer->Update( fDt ));
  return 0;
}

bool MGDeposit::IsFinished() {
  if (m_pDepositTimer) return m_pDepositTimer->HasEnded();
  // A wait, when there is one, replaces the animation test. Without a wait, an owner that is no
  // villager never finishes.
  return dynamic_cast<const MGCharacter*>(m_pOwner) && MGAnim::HasAnimationStopped(m_pOwner);
}

ErrorCodeID MGDeposit::MoveFood() {
  MGFoodStock* pStock = GetStock();
  HX2D_CHECK(pStock != NULL, ERROR_NULL_POINTER);
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(m_pOwner);
  if (!pCharacter) return 0;
  // Sent to the stock that receives food, the villager keeps what the reservoir cannot take (it goes to the
  // mill on a later trip); only what goes in counts as food gained, or the rest would count twice.
  float fRemainder = 0.f;
  const float fCarried = pCharacter->GetTransportFood();
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  // Both tests are needed: the order must use the alias itself, and the alias must currently lead
  // to the reservoir. In other cases the remainder stays 0 and everything is handed over.
  if (m_sStock == kStockToFill && pFoodStocks && pStock == pFoodStocks->GetReservoirStock()) {
    const float fRoom = static_cast<float>(pStock->GetStockMaxValue()) - pStock->GetCurrentStock();
    // Carrying 50 to a reservoir at 470 of 500 leaves room for 30 and a remainder of 20. If the
    // stock is already above its maximum, the negative room counts as 0 and the whole load is
    // kept.
    if (fCarried > fRoom) fRemainder = fCarried - (fRoom > 0.f ? fRoom : 0.f);
  }
  // DepositFood takes no amount, so the load is first cut to what fits, 30 in the example, and the
  // remainder is given back afterwards.
  pCharacter->SetTransportFood(fCarried - fRemainder);
  pCharacter->DepositFood(pStock);
  pCharacter->SetTransportFood(fRemainder);
  return 0;
}

ErrorCodeID MGDeposit::SetDone() {
  HX2D_CALL(MGAction::SetDone());
  // The place is freed before the food moves, so a failing transfer does not keep it taken.
  if (MGFoodStock* pStock = GetStock()) pStock->RemoveUser(m_pOwner);
  HX2D_CALL(MoveFood());
  return 0;
}

ErrorCodeID MGDeposit::Cancel() {
  HX2D_CALL(MGAction::Cancel());
  // MoveFood is not called here: a cancelled deposit delivers nothing.
  if (MGFoodStock* pStock = GetStock()) pStock->RemoveUser(m_pOwner);
  return 0;
}

ErrorCodeID MGDeposit::Simulate(float) {
  HX2D_CALL(MoveFood());
  return 0;
}

str MGDeposit::GetLabel() {
  MGFoodStock* pStock = GetStock();
  // Without a stock the whole label is empty, including the action's own text.
  if (!pStock) return "";
  return MGAction::GetLabel() + " " + pStock->GetContent();
}

ErrorCodeID MGDeposit::Save(HX2DFile* pFile) {
  if (HX2DWriteSaveLine(pFile, "Deposite\n{\n") != 0) return 1;
  HX2D_CALL(MGAction::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kDepositFields) != 0) return 1;
  // With no wait both keys are left out; on loading, the absent length reads as 0 and Create again
  // makes no timer.
  if (m_pDepositTimer) {
    if (HX2DWriteSaveLine(pFile, "fixTime", m_pDepositTimer->GetLength()) != 0) return 1;
    if (HX2DWriteSaveLine(pFile, "fixLeftTime", m_pDepositTimer->GetTimeLeft()) != 0) return 1;
  }
  return HX2DWriteSaveLine(pFile, "},\n");
}
