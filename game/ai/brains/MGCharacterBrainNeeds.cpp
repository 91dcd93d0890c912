// A villager's needs and idle life: hunger and the meal, the food gathering the village's reserve asks for, the
// idle wait before a talk, and the wander after a meal.
#include "game/ai/brains/MGCharacterBrain.h"

#include <algorithm>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGEat.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrainCommon.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/TRandom.h"

using namespace character_brain;

namespace character_brain {

// Clears the carried object. GoEat, AutoGather and SetScared call it before they queue anything,
// so the villager starts its new errand with empty hands.
void DropCarriedObject(MGCharacter* pCharacter) {
  pCharacter->SetTakenObject(nullptr);
}

// Works on a copy of one of the two shared position lists, so the erasing below leaves the
// originals whole. The side is split at x = -135: a villager at x = -200 gets the left list, one
// at exactly -135 gets the right. The result can be empty, so callers must test it before they
// draw an index from it.
std::vector<TVec2> FreeFleePositions(const TVec2& vPosition) {
  std::vector<TVec2> vPositions =
      vPosition.x < -135.f ? MGCharacter::sm_vLeftFleePositions : MGCharacter::sm_vRightFleePositions;
  auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER);
  if (itClass == HX2DObjectManager::m_mIDMap.end()) return vPositions;
  for (const auto& entry : itClass->second) {
    const HX2DRenderableObject* pVillager = dynamic_cast<const HX2DRenderableObject*>(entry.second);
    if (!pVillager) continue;
    const TVec2 vThere = pVillager->GetPosition();
    // The villager who asks is not left out of this scan, so a point it already stands on is
    // dropped as well.
    vPositions.erase(std::remove_if(vPositions.begin(), vPositions.end(),
                                    [&](const TVec2& v) { return SamePoint(v, vThere); }),
                     vPositions.end());
  }
  return vPositions;
}

} // namespace character_brain

// Hunger counts downwards: with a limit of 30, a villager at 29 is hungry and one at 30 is not.
// With bCheckFood set, the answer also needs a food reserve other than zero, and a missing stock
// object counts as no food.
bool MGCharacterBrain::IsHungry(bool bCheckFood) const {
  const MGCharacter* pCharacter = GetCharacter();
  if (!pCharacter || !(pCharacter->GetHungerLimit() > pCharacter->GetHunger())) return false;
  if (!bCheckFood) return true;
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  return pFoodStocks && pFoodStocks->GetFoodReserveValue() != 0.f;
}

bool MGCharacterBrain::IsGathering() const { return m_bAutoGather || IsGatheringElement(m_pCurrentQuestElement); }

// Draws a whole number of seconds between the two limits, or takes the low limit when there is no
// random generator. The timer's own end callback is handed back to it, so a restart does not
// change what happens when the wait ends.
void MGCharacterBrain::StartWaitTimer() {
  const int iSeconds = g_pRandom ? g_pRandom->RandRange(m_iWaitLowLimit, m_iWaitHighLimit) : m_iWaitLowLimit;
  m_pWaitTimer->Restart(HX2DTimer::RunnableSeconds(static_cast<float>(iSeconds)), m_pWaitTimer->GetEndCallback());
}

void MGCharacterBrain::ResetWaitTimer() { m_pWaitTimer->Reset(); }

// Queues two actions at the end of the list, first fetching food from the stock and then eating
// it. The order matters, since the meal needs the food taken by the gather.
ErrorCodeID MGCharacterBrain::GoEat() {
  MGCharacter* pCharacter = GetCharacter();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  DropCarriedObject(pCharacter);
  const str sStock = ResolveObjectName("id_stock_nourriture_gather");
  MGGather* pGather = CreateGather(pCharacter->GetFeedGatherFactor(), sStock, pCharacter->GetFeedCollectTime(),
                                   "taking_food", true);
  HX2D_CHECK(pGather != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pGather);
  MGEat* pEat = CreateEat(pCharacter->GetFeedEatFactor());
  HX2D_CHECK(pEat != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pEat);
  HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( "emoticon_hungry", -1 ), true, "" ));
  HX2D_CALL(InitializeIntentions( true ));
  TriggerTutorial("TUTO_hunger");
  return 0;
}

// Does nothing unless m_bAutoGather is set. While the reserve is short, it tries to load the
// gathering element named in the tuning; if that fails, or the reserve is full enough, it clears
// the flag and hands over to ReturnToQuestElementToLoad.
ErrorCodeID MGCharacterBrain::AutoGather() {
  if (!m_bAutoGather) return 0;
  MGCharacter* pCharacter = GetCharacter();
  const MGTuning* pTuning = MGTuning::Get();
  MGFoodStocks* pFoodStocks = MGFoodStocks::GetInstance();
  HX2D_CHECK(pCharacter != NULL, ERROR_WRONG_TYPE);
  HX2D_CHECK(pTuning != NULL, ERROR_NULL_POINTER);
  HX2D_CHECK(pFoodStocks != NULL, ERROR_NULL_POINTER);
  DropCarriedObject(pCharacter);
  // The stop value itself ends the gathering: with a stop of 50, a reserve of 49 goes on and one
  // of 50 does not.
  if (lw::ClampToInt(pFoodStocks->GetFoodReserveValue()) < pTuning->m_iFoodGatheringStop) {
    // A level may have no gathering element: the villager then finds nothing to gather, which is no fault.
    MGQuestElement* pElement = nullptr;
    auto itClass = HX2DObjectManager::m_mNameMap.find(Class::MG_QUEST_ELEMENT);
    if (itClass != HX2DObjectManager::m_mNameMap.end()) {
      auto itElement = itClass->second.find(pTuning->m_sGatheringQuestElementName);
      if (itElement != itClass->second.end()) pElement = dynamic_cast<MGQuestElement*>(itElement->second);
    }
    str sEmoticon;
    bool bLoaded = false;
    // The tests run in this order: the parent must exist before it is asked, and CanStart, which
    // is given sEmoticon, is reached only when the parent's requirements are met. If an earlier
    // test fails, sEmoticon stays empty and no emoticon is shown.
    if (pElement && pElement->GetParent() && pElement->GetParent()->AreRequirementsMetByCharacter(pCharacter) &&
        pElement->CanStart(pCharacter, sEmoticon)) {
      HX2D_CALL(LoadQuestElement( pElement, true, true ));
      HX2D_CALL(pElement->GetParent()->NewStart( pCharacter ));
      HX2D_CALL(pElement->NewStart());
      // Already true on entry, but set again so that it holds whatever the three calls above did
      // to it.
      m_bAutoGather = true;
      bLoaded = true;
      TriggerTutorial("TUTO_collect_fruits");
    }
    if (!sEmoticon.empty())
      HX2D_CALL(pCharacter->StartEmoticon( MGEmoticon::Choose( sEmoticon, -1 ), true, "" ));
    TriggerTutorial("TUTO_recolt");
    if (bLoaded) return 0;
    // The gathering would not take the villager: it is not sent again and goes back to its job, if it has one.
    m_bAutoGather = false;
    return ReturnToQuestElementToLoad();
  }
  m_bAutoGather = false;
  HX2D_CALL(ResetIntentions( true ));
  return ReturnToQuestElementToLoad();
}

// Having no owner or no free position is not an error: the villager just gets no walk. The
// destinations are the same ones SetScared flees to.
ErrorCodeID MGCharacterBrain::WanderAfterMeal() {
  if (!m_pOwner) return 0;
  const std::vector<TVec2> vPositions = FreeFleePositions(m_pOwner->GetPosition());
  if (vPositions.empty()) return 0;
  MGMove* pMove = CreateMove(false, "", vPositions[DrawIndex(vPositions.size())]);
  HX2D_CHECK(pMove != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pMove);
  HX2D_CALL(InitializeIntentions( false ));
  return 0;
}
