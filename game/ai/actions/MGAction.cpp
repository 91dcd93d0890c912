#include "game/ai/actions/MGAction.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGLabels.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Read in one order and saved in another: both walks name their keys.
const HX2DField<MGActionData> kActionFields[] = {
    {"ratio_bonus_feerie", &MGActionData::m_fRatioBonusFaerie, 0.f},
    {"XpImproved", &MGActionData::m_eXpImproved, 0},
    {"XpValue", &MGActionData::m_fXPGained, 0.f},
    {"CompetenceUsed", &MGActionData::m_eCompetenceUsed, &MGActionData::m_eXpImproved},
    {"label", &MGActionData::m_sLabel, ""},
    {"stay_where_dropped", &MGActionData::m_bStayWhereDropped, true},
    {"callback_simulate", &MGActionData::m_sCallbackSimulate, ""},
};

// The blocks of deleted actions, by size, for the next ones: a few sizes (one per kind of action), each with room
// for as many blocks as it keeps, made once. Never destroyed, so that an action deleted during the program's exit
// still finds them (and the blocks kept stay reachable).
const size_t kSpareBlocks = 256;
const size_t kSpareSizes = 32;
struct SpareBlocksOfSize {
  std::size_t uSize = 0;
  std::vector<void*> vBlocks;
};
std::array<SpareBlocksOfSize, kSpareSizes>& SpareBlocks() {
  static auto* s_pBlocks = new std::array<SpareBlocksOfSize, kSpareSizes>;
  return *s_pBlocks;
}

// The blocks kept for uSize, or null; with bMake, made (with their room) when there is a free place for a size.
SpareBlocksOfSize* FindSpareBlocks(std::size_t uSize, bool bMake) {
  for (SpareBlocksOfSize& spare : SpareBlocks()) {
    if (spare.uSize == uSize) return &spare;
    if (spare.uSize != 0) continue;
    if (!bMake) return nullptr;
    spare.vBlocks.reserve(kSpareBlocks);
    spare.uSize = uSize;
    return &spare;
  }
  return nullptr;
}

// A kept block of uSize bytes, or null.
void* TakeSpareBlock(std::size_t uSize) {
  SpareBlocksOfSize* pSpare = FindSpareBlocks(uSize, false);
  if (!pSpare || pSpare->vBlocks.empty()) return nullptr;
  void* pBlock = pSpare->vBlocks.back();
  pSpare->vBlocks.pop_back();
  ASAN_UNPOISON_MEMORY_REGION(pBlock, uSize);
  return pBlock;
}

} // namespace

void* MGAction::operator new(std::size_t uSize) {
  if (!kKeepsDeletedBlocks) return ::operator new(uSize);
  if (void* pBlock = TakeSpareBlock(uSize)) return pBlock;
  // Room for every block of this size ever kept, made now: keeping one never takes another (nor fails).
  FindSpareBlocks(uSize, true);
  return ::operator new(uSize);
}

void* MGAction::operator new(std::size_t uSize, const std::nothrow_t&) noexcept {
  if (void* pBlock = TakeSpareBlock(uSize)) return pBlock;
  return ::operator new(uSize, std::nothrow);
}

void MGAction::operator delete(void* pBlock, std::size_t uSize) noexcept {
  if (!pBlock) return;
  SpareBlocksOfSize* pSpare = kKeepsDeletedBlocks ? FindSpareBlocks(uSize, false) : nullptr;
  // A block is kept only where the room made for them holds it.
  if (pSpare && pSpare->vBlocks.size() < std::min(kSpareBlocks, pSpare->vBlocks.capacity())) {
    // Kept, it is still out of bounds for the sanitizers: an action used after its deletion is told, not read from
    // the next one.
    ASAN_POISON_MEMORY_REGION(pBlock, uSize);
    pSpare->vBlocks.push_back(pBlock);
    return;
  }
  ::operator delete(pBlock);
}

void MGAction::operator delete(void* pBlock, const std::nothrow_t&) noexcept {
  // Only a constructor that threw gives a block back this way: none of the actions' does, so the size is unknown
  // here and the block goes back to the heap.
  ::operator delete(pBlock);
}

ErrorCodeID MGAction::LoadFromLua(TLuaTable* pTable, MGActionDesc* pDesc, const ActionState& DefaultState) {
  HX2D_CALL(HX2DAction::LoadFromLua( pTable, pDesc, DefaultState ));
  HX2DLoadFields(pTable, *pDesc, kActionFields, {"ratio_bonus_feerie", "XpImproved"});
  // Without a competence to improve there is nothing to gain: the rate is not even read.
  if (pDesc->m_eXpImproved != 0) HX2DLoadFields(pTable, *pDesc, kActionFields, {"XpValue"});
  HX2DLoadFields(pTable, *pDesc, kActionFields, {"CompetenceUsed", "label", "stay_where_dropped", "callback_simulate"});
  return 0;
}

ErrorCodeID MGAction::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DAction::Create( pDesc ));
  HX2D_OWN_DESC(const MGActionDesc, pActionDesc, pDesc);
  static_cast<MGActionData&>(*this) = *pActionDesc;
  return 0;
}

ErrorCodeID MGAction::RegisterAction() {
  HX2D_CALL(HX2DObjectManager::RegisterObjectWithID( this, true ));
  return 0;
}

ErrorCodeID MGAction::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DAction::Description( pDesc ));
  HX2D_OWN_DESC(MGActionDesc, pActionDesc, pDesc);
  static_cast<MGActionData&>(*pActionDesc) = *this;
  return 0;
}

ErrorCodeID MGAction::SetInProgress() {
  HX2D_CALL(HX2DAction::SetInProgress());
  return 0;
}

ErrorCodeID MGAction::SetDone() {
  HX2D_CALL(HX2DAction::SetDone());
  return 0;
}

ErrorCodeID MGAction::SetHidden() {
  HX2D_CALL(HX2DAction::SetHidden());
  return 0;
}

ErrorCodeID MGAction::Cancel() {
  HX2D_CALL(HX2DAction::Cancel());
  return 0;
}

ErrorCodeID MGAction::RetrieveInProgressStatus() {
  HX2D_CALL(HX2DAction::RetrieveInProgressStatus());
  return 0;
}

str MGAction::GetLabel() { return MGLabels::Get(m_sLabel, GetName()); }

MGAnimatedObject* MGAction::GetAnimatedOwner() const { return HX2DCast<MGAnimatedObject>(m_pOwner); }

ErrorCodeID MGAction::Update(float fDt) {
  HX2D_CALL(HX2DAction::Update( fDt ));
  HX2D_CALL(PayOwner( fDt, false ));
  return 0;
}

ErrorCodeID MGAction::Simulate(float fDt) {
  if (!m_sCallbackSimulate.empty()) {
    HX2D_CHECK(m_pOwner != NULL, ERROR_NULL_POINTER);
    if (KeepsCallback(m_sCallbackSimulate, "callback_simulate")) {
      bool bNoError = true;
      HX2D_CALL(HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), m_sCallbackSimulate, bNoError, fDt, m_pOwner->GetName() ));
      HX2D_CHECK(bNoError, ERROR_SCRIPT);
    }
  }
  HX2D_CALL(PayOwner( fDt, true ));
  return 0;
}

ErrorCodeID MGAction::PayOwner(float fDt, bool bSimulating) {
  // Most actions pay nothing: that is known from the action alone, before its owner is looked at.
  if (m_eXpImproved == 0 && m_fRatioBonusFaerie == 0.f) return 0;
  MGCharacter* pChar = HX2DCast<MGCharacter>(m_pOwner);
  if (!pChar) return 0;
  MGIGame* pGame = MGIGame::Get();
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  const MGTuning* pTuning = MGTuning::Get();

  if (m_eXpImproved != 0) {
    // A hungry villager at work loses moral unless its job may not be interrupted; away from the game every
    // hungry villager does. A job is a quest element, which says whether it may be interrupted; a villager
    // without one always may.
    const MGCharacterBrain* pBrain = pChar->GetBrain();
    const MGQuestElement* pJob = pBrain ? pBrain->GetCurrentQuestElement() : nullptr;
    if (pChar->IsHungry() && (bSimulating || !pJob || pJob->IsInterruptible()))
      pChar->SetMoral(pChar->GetMoral() - fDt * 0.001f * pTuning->m_fHungryMoralDecrease);

    float fXpJobLikeDislike = 1.f;
    if (m_eXpImproved == pChar->GetLikedCompetence()) fXpJobLikeDislike = pChar->GetLikedJobXpRatio() / 100.f;
    else if (m_eXpImproved == pChar->GetDislikedCompetence()) fXpJobLikeDislike = pChar->GetDislikedJobXpRatio() / 100.f;
    HX2D_CALL(pChar->IncreaseCompetence( m_eXpImproved, m_fXPGained * pTuning->m_fXpFactor * pChar->GetXpRatio() *
                                                            fXpJobLikeDislike * fDt * 0.001f ));
  }

  if (m_fRatioBonusFaerie != 0.f) {
    pGame->AddFaerie(pChar->GetWorkEfficiency(m_eCompetenceUsed, false) * m_fRatioBonusFaerie * fDt * 0.001f *
                     pTuning->m_fFaerieGainPerActionCollec * pTuning->m_fFaerieGainedFactor *
                     pTuning->m_fFaerieGainedFactorEvent);
  }
  return 0;
}

ErrorCodeID MGAction::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DAction::Save( pFile ));
  if (HX2DSaveFields(pFile, *this, kActionFields, {"label", "XpImproved"}) != 0) return 1;
  if (m_eXpImproved != 0 && HX2DSaveFields(pFile, *this, kActionFields, {"XpValue"}) != 0) return 1;
  return HX2DSaveFields(pFile, *this, kActionFields,
                        {"CompetenceUsed", "stay_where_dropped", "ratio_bonus_feerie", "callback_simulate"});
}

TVec2 MGAction::GetNextWaypoint(std::list<TVec2>& lPath, const TVec2& vPosition) {
  if (lPath.empty()) return vPosition;
  const MGGraph* pGraph = MGGraph::GetInstance();
  while (lPath.size() >= 2) {
    const TVec2& vFirst = lPath.front();
    const TVec2& vSecond = *std::next(lPath.begin());
    const bool bOnFirst = vPosition.x == vFirst.x && vPosition.y == vFirst.y;
    if (!bOnFirst && !(pGraph && pGraph->IsDirectPath(vPosition, vSecond))) break;
    // The point passed goes back to the graph, for the next path looked up.
    std::list<TVec2> lPassed;
    lPassed.splice(lPassed.end(), lPath, lPath.begin());
    if (pGraph) pGraph->GiveBackWaypoints(lPassed);
  }
  return lPath.front();
}
