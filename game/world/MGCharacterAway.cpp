// A villager's share of the time the game was closed.
#include <cmath>
#include <list>
#include <utility>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGFoodStocks.h"

namespace {

// A walk or an animation takes no time away: the villager is taken to be where its work is.
bool TakesTimeAway(const MGAction* pAction) {
  return pAction->GetType() != ActionType::MOVE && pAction->GetType() != ActionType::ANIM;
}

// The copies of the actions a villager will come back to, made for one step: each is unregistered (and so deleted)
// when the step ends, however it ends. A copy that failed to go is reported and the others still go: one left
// behind would act in the village on its own.
class StepCopies {
 public:
  explicit StepCopies(const std::list<MGAction*>& lCopies) {
    for (MGAction* pAction : lCopies) m_vCopies.push_back({pAction->GetID(), pAction});
  }
  StepCopies(const StepCopies&) = delete;
  StepCopies& operator=(const StepCopies&) = delete;
  ~StepCopies() { Release(); }

  // 0 when every copy went, else 1 (each failure reported).
  ErrorCodeID Release() {
    ErrorCodeID result = 0;
    for (const auto& copy : m_vCopies) {
      // A copy that went during the step (the manager deleted it) is not looked at again.
      if (HX2DObjectManager::GetObjectByID(copy.first) != copy.second) continue;
      if (HX2D_REPORT(HX2DObjectManager::UnRegisterObject( copy.first )) != 0) result = 1;
    }
    m_vCopies.clear();
    return result;
  }

 private:
  std::vector<std::pair<ObjectID, MGAction*>> m_vCopies;
};

} // namespace

ErrorCodeID MGCharacter::Simulate(float fDt) {
  // A step that is no time (or no number) changes nothing: no NaN may reach a gauge or a stock.
  if (!std::isfinite(fDt) || fDt <= 0.f) return 0;

  if (m_pBrain) {
    std::list<MGAction*> lActions;
    float fTimeFactor = 1.f;
    const bool bCopies = m_pBrain->GetActionsToSimulate(lActions, fTimeFactor);
    StepCopies copies(bCopies ? lActions : std::list<MGAction*>());
    if (!std::isfinite(fTimeFactor) || fTimeFactor < 0.f) fTimeFactor = 0.f;
    int iWorking = 0;
    for (const MGAction* pAction : lActions) iWorking += TakesTimeAway(pAction) ? 1 : 0;
    // The time is shared equally among the actions that take some. A failing action is reported and the others
    // still get their share. An action's script may give the villager new orders: the actions of the old queue
    // are then neither run again nor deleted under this walk.
    const float fShare = iWorking > 0 ? fDt * fTimeFactor / static_cast<float>(iWorking) : 0.f;
    const unsigned uGeneration = m_pBrain->GetQueueGeneration();
    HX2D_REPORT(m_pBrain->RunHoldingReleases([&]() -> ErrorCodeID {
      for (MGAction* pAction : lActions) {
        if (m_pBrain->GetQueueGeneration() != uGeneration) break;
        if (TakesTimeAway(pAction)) HX2D_REPORT(pAction->Simulate( fShare ));
      }
      return 0;
    }));
    // Copies are the brain's job to come back to, made for this step only: every one goes, walks included.
    if (copies.Release() != 0) return 1;
  }

  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return 0;
  SetHunger(m_fHunger - fDt * pTuning->m_fHungerDecrease * 0.001f);
  // At most one meal a step, taken even from an empty stock (which stays at 0): the villager is fed all the same.
  if (m_fHunger < m_fHungerLimit) {
    const float fMeal = m_fFeedGatherFactor * m_fFeedCollectTime;
    SetHunger(m_fHunger + pTuning->m_fEatFactor * fMeal);
    MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
    if (MGFoodStock* pStock = pFoodStocks ? pFoodStocks->GetFoodStockToTakeFrom() : nullptr) pStock->AddFood(-fMeal);
  }
  return 0;
}
