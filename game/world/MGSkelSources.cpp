// Stand-ins so that other parts link while the sources are being written.
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGIllimitedSource.h"
#include "game/world/MGRegenerableSource.h"

// Defaulted in this file, so code that only includes the header does not have to generate the body
// itself.
MGSource::MGSource() = default;
MGSource::~MGSource() = default;
ErrorCodeID MGSource::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGSource::Update(float) { return 0; }
ErrorCodeID MGSource::Save(HX2DFile*) { return 0; }
bool MGSource::OnMouseOver(const TPoint&) { return false; }
// Ends here with 0; no base version is called.
ErrorCodeID MGSource::OnPick(const TVec2&) { return 0; }
ErrorCodeID MGSource::OnDropInteraction(HX2DRenderableObject*) { return 0; }
// On false the position is left as the caller passed it, so it may be read only after true.
// GetActionPosition follows the same rule.
bool MGSource::GetDropPosition(TVec2&, HX2DRenderableObject*) { return false; }
bool MGSource::GetActionPosition(TVec2&) { return false; }
// Does not depend on users or stock, so the answer is the same for a source nobody has touched.
bool MGSource::IsAvailable() { return false; }
// Users are not recorded: IsUser answers false even for an object just added, and RemoveUser has
// nothing to take out.
void MGSource::AddUser(HX2DObject*) {}
void MGSource::RemoveUser(HX2DObject*) {}
bool MGSource::IsUser(const HX2DObject*) const { return false; }
bool MGSource::IsInteractionPosition(const TVec2&) const { return false; }
// Refuses every position, so no use count is raised and the release and reset below have nothing
// to undo.
bool MGSource::UseDropPosition(const TVec2&) { return false; }
void MGSource::ReleaseDropPosition(const TVec2&) {}
void MGSource::ResetDropPositions() {}
void MGSource::SetActionPositionUseCount(int, const TVec2&) {}
void MGSource::SetDropPositionUseCount(int, const TVec2&) {}
// The same default-built vector on each call; nothing random is drawn.
TVec2 MGSource::GetRandomDropPosition() { return TVec2(); }
str MGSource::GetLabel() const { return ""; }
str MGSource::GetContent() const { return ""; }
// Zero for any pair of arguments, so a caller that divides by the amount has to test it first.
float MGSource::ComputeWorkAmount(const float&, const float&) const { return 0.f; }
str MGSource::GetSourceSaveLines() const { return ""; }

MGDepletableSource::MGDepletableSource() = default;
ErrorCodeID MGDepletableSource::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDepletableSource::Save(HX2DFile*) { return 0; }
// Not derived from the stock: this says false while GetStockPercent says 0, so neither answer can
// be used to work out the other.
bool MGDepletableSource::IsEmpty() { return false; }
float MGDepletableSource::GetStockPercent() { return 0.f; }
// Returns 0 whatever is asked: arguments of 5 and 1 give 0, and the stock is not touched.
float MGDepletableSource::DiminishStock(const float&, const float&) { return 0.f; }
void MGDepletableSource::SetCurrentStock(const float&) {}
void MGDepletableSource::ResetStock() {}

MGRegenerableSource::MGRegenerableSource() = default;
ErrorCodeID MGRegenerableSource::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGRegenerableSource::Update(float) { return 0; }
// Accepts any span of time, zero and negative included, and does not call Regrow.
ErrorCodeID MGRegenerableSource::Simulate(float) { return 0; }
void MGRegenerableSource::Regrow(float) {}

MGIllimitedSource::MGIllimitedSource() = default;
ErrorCodeID MGIllimitedSource::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGIllimitedSource::Update(float) { return 0; }
// Has its own body instead of sharing the one of MGDepletableSource, so a change to that one does
// not reach this class.
float MGIllimitedSource::DiminishStock(const float&, const float&) { return 0.f; }

MGFoodStock::MGFoodStock() = default;
ErrorCodeID MGFoodStock::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGFoodStock::Update(float) { return 0; }
bool MGFoodStock::IsAvailable() { return false; }
// The amount is dropped, and IsAvailable above stays false afterwards.
void MGFoodStock::AddFood(const float&) {}

// The one definition a static member needs, shared by all collection objects. LowerVisibleCount
// leaves it alone, so calling that more often than objects appeared cannot push it below zero.
int MGCollectionObject::sm_iVisibleCount = 0;
MGCollectionObject::MGCollectionObject() = default;
MGCollectionObject::~MGCollectionObject() = default;
ErrorCodeID MGCollectionObject::LoadFromLua(TLuaTable*, MGCollectionObjectDesc*) { return 0; }
ErrorCodeID MGCollectionObject::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGCollectionObject::Update(float) { return 0; }
ErrorCodeID MGCollectionObject::Save(HX2DFile*) { return 0; }
ErrorCodeID MGCollectionObject::OnDropInteraction(HX2DRenderableObject*) { return 0; }
bool MGCollectionObject::GetDropPosition(TVec2&, HX2DRenderableObject*) { return false; }
// Starts no timer, so no later fade follows from this call.
ErrorCodeID MGCollectionObject::SetTimer(float, float) { return 0; }
void MGCollectionObject::RestartWaitBeforeFadeTimer() {}
ErrorCodeID MGCollectionObject::Disappear(int, int) { return 0; }
ErrorCodeID MGCollectionObject::StartFade() { return 0; }
TVec2 MGCollectionObject::GetRandomSpawnPosition() { return TVec2(); }
// Null at all times, so callers must test before they use the picture.
HX2DImage* MGCollectionObject::GetCollectionImage() const { return nullptr; }
ErrorCodeID MGCollectionObject::PlaySparkle() { return 0; }
// Succeeds whether or not PlaySparkle was called before, as neither holds an effect.
ErrorCodeID MGCollectionObject::KillSparkle() { return 0; }
void MGCollectionObject::LowerVisibleCount() {}
// Answers false without looking at the visible count.
bool MGCollectionObject::IsTypeVisible() const { return false; }
