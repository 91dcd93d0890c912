// Stand-ins of the work slice's operations, so that the other parts link until the real ones land.
#include "engine/tools/HX2DTimer.h"
#include "game/ai/MGDeposit.h"
#include "game/ai/MGEat.h"
#include "game/ai/MGGather.h"
#include "game/ai/MGTimedWork.h"
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"

// Gathering.
MGGatherDesc::~MGGatherDesc() { delete m_CollectTimer; }
MGGather::MGGather() {}
MGGather::~MGGather() {}
// Nothing is copied from the description and the action is not registered, although 0 is returned.
// A caller can't tell from the result that the gather holds none of the described values.
ErrorCodeID MGGather::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGGather::Description(HX2DObjectDesc*) { return 0; }
ErrorCodeID MGGather::Update(float) { return 0; }
ErrorCodeID MGGather::Simulate(float) { return 0; }
ErrorCodeID MGGather::Save(HX2DFile*) { return 0; }
ErrorCodeID MGGather::SetInProgress() { return 0; }
ErrorCodeID MGGather::SetDone() { return 0; }
ErrorCodeID MGGather::Cancel() { return 0; }
ErrorCodeID MGGather::RetrieveInProgressStatus() { return 0; }
// The answer doesn't depend on SetDone or Cancel, which record nothing, so a loop that waits for a
// gather to finish would not end.
bool MGGather::IsFinished() { return false; }
// Null is also what MGAction::GetSource answers for an action that works on no object, so code
// that handles those actions handles this one too.
MGSource* MGGather::GetSource() { return nullptr; }
str MGGather::GetLabel() { return ""; }
ErrorCodeID MGGather::LoadFromLua(TLuaTable*, MGGatherDesc*, const str&, int, float) { return 0; }
// No gather is allocated, so there is nothing for the caller to delete, but the pointer must be
// tested before it is queued.
MGGather* CreateGather(float, const str&, float, const str&, bool) { return nullptr; }

// Deposit.
MGDepositDesc::~MGDepositDesc() { delete m_DepositTimer; }
MGDeposit::~MGDeposit() {}
ErrorCodeID MGDeposit::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDeposit::Description(HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDeposit::Update(float) { return 0; }
ErrorCodeID MGDeposit::Simulate(float) { return 0; }
ErrorCodeID MGDeposit::Save(HX2DFile*) { return 0; }
ErrorCodeID MGDeposit::SetInProgress() { return 0; }
ErrorCodeID MGDeposit::SetDone() { return 0; }
bool MGDeposit::IsFinished() { return false; }
MGSource* MGDeposit::GetSource() { return nullptr; }
str MGDeposit::GetLabel() { return ""; }
// The stock is not remembered: SetStock ignores its argument, so GetStock answers null even right
// after a call to it.
MGFoodStock* MGDeposit::GetStock() { return nullptr; }
void MGDeposit::SetStock(HX2DObject*) {}
ErrorCodeID MGDeposit::LoadFromLua(TLuaTable*, MGDepositDesc*, const str&) { return 0; }
// Returns 0 without touching any stock, so success here doesn't mean that an amount of food has
// changed.
ErrorCodeID MGDeposit::MoveFood() { return 0; }

// Meal.
ErrorCodeID MGEat::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGEat::Description(HX2DObjectDesc*) { return 0; }
ErrorCodeID MGEat::Update(float) { return 0; }
ErrorCodeID MGEat::Save(HX2DFile*) { return 0; }
ErrorCodeID MGEat::SetDone() { return 0; }
ErrorCodeID MGEat::Cancel() { return 0; }
bool MGEat::IsFinished() { return false; }
str MGEat::GetLabel() { return ""; }
// Returns the action's own destination by value, whatever HasEatPoint says. As HasEatPoint answers
// false, a caller that asks it first won't take this for a real place to eat.
TVec2 MGEat::GetEatPoint() { return m_vDestination; }
bool MGEat::HasEatPoint() const { return false; }
ErrorCodeID MGEat::LoadFromLua(TLuaTable*, MGEatDesc*) { return 0; }
MGEat* CreateEat(float) { return nullptr; }

// Timed works.
template <class Kind>
MGTimedWorkDesc<Kind>::~MGTimedWorkDesc() { delete m_WorkTimer; }
// The member bodies of this template stand in a .cpp file, so other files can't instantiate them.
// They link only against the kinds instantiated explicitly below.
template <class Kind>
MGTimedWork<Kind>::MGTimedWork() {}
template <class Kind>
MGTimedWork<Kind>::~MGTimedWork() {}
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Create(const HX2DObjectDesc*) { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Description(HX2DObjectDesc*) { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Update(float) { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Simulate(float) { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Save(HX2DFile*) { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::SetInProgress() { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::SetDone() { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::Cancel() { return 0; }
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::RetrieveInProgressStatus() { return 0; }
template <class Kind>
bool MGTimedWork<Kind>::IsFinished() { return false; }
template <class Kind>
str MGTimedWork<Kind>::GetLabel() { return ""; }
// Desc comes after the qualified name MGTimedWork<Kind>::, so it is looked up in the scope of that
// class and needs no qualification here.
template <class Kind>
ErrorCodeID MGTimedWork<Kind>::LoadFromLua(TLuaTable*, Desc*, const str&) { return 0; }

// Each kind needs two lines, one for its description and one for its work; with either left out,
// code that uses that kind fails to link. The lines must stay below the member definitions,
// because an explicit instantiation covers only the members already defined at that point.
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

// The game's food.
MGFoodStock* MGGame::GetReservoirStock() { return nullptr; }
// Like the other stock lookups here, this answers null, so callers must test the pointer before
// they read an amount from it.
MGFoodStock* MGGame::GetMillStock() { return nullptr; }
MGFoodStock* MGGame::GetFoodStockToFill() { return nullptr; }
MGFoodStock* MGGame::GetFoodStockToTakeFrom() { return nullptr; }
void MGGame::GainFood(float) {}
// The reserve is constant: GainFood(5.f) followed by this call still gives 0, and IsFoodStockFull
// still answers false.
float MGGame::GetFoodReserveValue() { return 0.f; }
bool MGGame::IsFoodStockFull() { return false; }
ErrorCodeID MGGame::UpdateIdleFoodWarning() { return 0; }
void MGGame::AddCumulatedFood(double) {}

// The villager's deposit.
void MGCharacter::DepositFood(MGFoodStock*) {}
