// A villager's time away from the game: the actions its job gives the simulation of the hours the game was closed.
#include "game/ai/brains/MGCharacterBrain.h"

#include <list>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrainCommon.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimatedObject.h"

using namespace character_brain;

bool MGCharacterBrain::GetActionsToSimulate(std::list<MGAction*>& lActions, float& fTimeFactor) {
  lActions.clear();
  if (m_pCurrentQuestElement) {
    lActions = m_lIntentions;
    if (IsGatheringElement(m_pCurrentQuestElement))
      fTimeFactor = LuaNumberToFloat(GlobalNumber("G_recolting_quest_TtT_decrease_factor"));
    return false;
  }
  if (m_pQuestElementToLoad) {
    if (IsGatheringElement(m_pQuestElementToLoad))
      fTimeFactor = LuaNumberToFloat(GlobalNumber("G_recolting_quest_TtT_decrease_factor"));
    lActions = m_pQuestElementToLoad->CopyActions();
    for (MGAction* pAction : lActions) pAction->SetOwner(m_pOwner);
    return true;
  }
  return false;
}

ErrorCodeID MGCharacterBrain::EndIntentionsAway() {
  while (!m_lIntentions.empty()) {
    MGAction* pAction = m_lIntentions.front();
    if (pAction->GetState() == ActionState::IN_PROGRESS) HX2D_CALL(pAction->SetDone());
    // The done callback may have given the villager new orders: the queue is looked at again from its front.
    if (m_lIntentions.empty() || m_lIntentions.front() != pAction) continue;
    m_lIntentions.pop_front();
    HX2D_CALL(HX2DObjectManager::UnRegisterObject( pAction->GetID() ));
  }
  return 0;
}
