// A villager's share of the time the game was closed.
#include <cmath>
#include <list>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGRegistryHook.h"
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
// A copy may leave the registry before that (its own unregistration calling on another's): it is then known gone
// from the registry's unregister hook, which sees every object that leaves, and is not looked for again. Neither
// its id nor its address could tell: a new action may take both once it is deleted.
class StepCopies {
 public:
  explicit StepCopies(const std::list<MGAction*>& lCopies) {
    if (lCopies.empty()) return;
    for (MGAction* pAction : lCopies) m_vCopies.push_back({pAction->GetID(), pAction, false});
    m_pOuter = s_pActive;
    s_pActive = this;
    GoneHook::Install();
  }
  StepCopies(const StepCopies&) = delete;
  StepCopies& operator=(const StepCopies&) = delete;
  ~StepCopies() { Release(); }

  // 0 when every copy went, else 1 (each failure reported).
  ErrorCodeID Release() {
    if (m_vCopies.empty()) return 0;
    ErrorCodeID result = 0;
    // By index: the flags of the copies still to come may change under an unregistration, never the list.
    for (size_t i = 0; i < m_vCopies.size(); ++i) {
      if (m_vCopies[i].bGone) continue;
      m_vCopies[i].bGone = true;
      if (HX2D_REPORT(HX2DObjectManager::UnRegisterObject( m_vCopies[i].id )) != 0) result = 1;
    }
    m_vCopies.clear();
    s_pActive = m_pOuter;
    if (!s_pActive) GoneHook::Remove();
    return result;
  }

 private:
  struct Copy {
    ObjectID id;
    const HX2DObject* pObject;
    bool bGone;
  };

  // The object leaving the registry is alive as the hook sees it: a copy of that address still marked present is
  // that very copy.
  static void MarkGone(HX2DObject* pObject) {
    for (StepCopies* pCopies = s_pActive; pCopies; pCopies = pCopies->m_pOuter) {
      for (Copy& copy : pCopies->m_vCopies) {
        if (!copy.bGone && copy.pObject == pObject) copy.bGone = true;
      }
    }
  }
  typedef MGRegistryHook<&StepCopies::MarkGone> GoneHook;

  std::vector<Copy> m_vCopies;
  // The copies of an enclosing step, should one step ever run within another.
  StepCopies* m_pOuter = nullptr;
  static inline StepCopies* s_pActive = nullptr;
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
