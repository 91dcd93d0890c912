#include "game/ai/actions/MGImpossibleAction.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/ai/actions/MGAnim.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "game/world/MGCharacter.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSound.h"
#include "sdk/ui/TWindowManager.h"

ErrorCodeID MGImpossibleAction::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(MGAction::Create( pDesc ));
  HX2D_CHECK(HX2DObjectManager::GetClassFromID( GetID() ) == Class::MG_IMPOSSIBLE_ACTION, ERROR_WRONG_TYPE);
  HX2D_CALL(RegisterAction());
  return 0;
}

ErrorCodeID MGImpossibleAction::SetInProgress() {
  HX2D_CALL(MGAction::SetInProgress());
  if (const MGCharacter* pChar = dynamic_cast<const MGCharacter*>(m_pOwner)) {
    const str sKind = pChar->GetTypeName();
    if (!sKind.empty()) {
      TScript* pScript = TWindowManager::GetInstance() ? TWindowManager::GetInstance()->GetScript() : nullptr;
      const str sSound = pScript ? pScript->GetGlobalString("sound_impossible_action", "") : str();
      HX2D_CALL(MGGame::PlaySound( "sounds/characters/" + sKind + "/" + sSound, false, SoundGroup::SFX, "" ));
    }
  }
  HX2D_CALL(RetrieveInProgressStatus());
  return 0;
}

bool MGImpossibleAction::IsFinished() {
  return dynamic_cast<const MGCharacter*>(m_pOwner) && MGAnim::HasAnimationStopped(m_pOwner);
}

str MGImpossibleAction::GetLabel() {
  MGGame* pGame = MGGame::GetInstance();
  if (MGIBottomHUD* pHUD = pGame ? pGame->GetBottomHUD() : nullptr) pHUD->HighlightText("action_description", 10.f);
  if (!m_sLabel.empty()) return m_sLabel;
  return MGGame::GetLabel("impossible_action", "");
}
