/*
 * Loads, saves and runs one tutorial step. LoadFromLua fills a description, Create copies it into
 * the object, and ApplySavedState can then put back the done flag of a saved game. Trigger drives
 * the rest: it asks ArePrerequisitesCompleted, which reads the done flags of other steps through
 * the object manager, then either shows the text through Show, marks the step done silently, or
 * leaves it waiting for a later Trigger. The done flag is what links the steps: setting it on one
 * can let others through.
 */
#include "game/quests/MGTutorialCallback.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/quests/MGPrerequisites.h"
#include "sdk/script/TLuaTable.h"

namespace {

// LoadFromLua and Save share this table, so a key is declared once. An entry without LOAD_ONLY is
// also written to the save.
const HX2DField<MGTutorialCallbackData> kStepFields[] = {
    {"done", &MGTutorialCallbackData::m_bDone, false},
    {"validate_when_tuto_off", &MGTutorialCallbackData::m_bValidateWhenTutoOff, true, HX2DFieldFlags::LOAD_ONLY},
    {"has_next_action", &MGTutorialCallbackData::m_bHasNextAction, false, HX2DFieldFlags::LOAD_ONLY},
    {"faery_window", &MGTutorialCallbackData::m_bFaeryWindow, false, HX2DFieldFlags::LOAD_ONLY},
    {"callback_begin", &MGTutorialCallbackData::m_sCallbackBegin, "", HX2DFieldFlags::LOAD_ONLY},
    {"callback_end", &MGTutorialCallbackData::m_sCallbackEnd, "", HX2DFieldFlags::LOAD_ONLY},
    {"use_checkbox", &MGTutorialCallbackData::m_bUseCheckbox, true, HX2DFieldFlags::LOAD_ONLY},
    {"move_camera", &MGTutorialCallbackData::m_bMoveCamera, true, HX2DFieldFlags::LOAD_ONLY},
    {"linear", &MGTutorialCallbackData::m_bLinear, false, HX2DFieldFlags::LOAD_ONLY},
    {"ignore_other", &MGTutorialCallbackData::m_bIgnoreOther, false, HX2DFieldFlags::LOAD_ONLY},
};

// The picture beside the tutorial's messages in the panel.
const char kPanelImage[] = "backgrounds/dialog/vignette_fee";

// With no settings object the tutorial counts as off, so only linear steps can show.
bool IsTutorialOn() {
  MGSettings* pSettings = MGSettings::GetInstance();
  return pSettings && pSettings->GetTutoOn();
}

void StopGameWindow() { MGHost::Get()->SetGameWindowError(); }

} // namespace

ErrorCodeID MGTutorialCallback::LoadFromLua(TLuaTable* pTable, MGTutorialCallbackDesc* pDesc) {
  HX2D_CHECK(pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kStepFields);
  pDesc->m_vPrerequisites = MGReadNameList(pTable, "prerequisites");
  return 0;
}

ErrorCodeID MGTutorialCallback::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGTutorialCallbackDesc, pStepDesc, pDesc);
  // The cast copies just the MGTutorialCallbackData part. The prerequisites live outside that
  // struct and need their own line, here and in Description.
  static_cast<MGTutorialCallbackData&>(*this) = *pStepDesc;
  m_vPrerequisites = pStepDesc->m_vPrerequisites;
  return 0;
}

ErrorCodeID MGTutorialCallback::Description(HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Description( pDesc ));
  HX2D_OWN_DESC(MGTutorialCallbackDesc, pStepDesc, pDesc);
  static_cast<MGTutorialCallbackData&>(*pStepDesc) = *this;
  pStepDesc->m_vPrerequisites = m_vPrerequisites;
  return 0;
}

ErrorCodeID MGTutorialCallback::PostCreate() {
  for (const str& sName : m_vPrerequisites) {
    if (!HX2DObjectManager::FindObject(Class::MG_TUTORIAL_CALLBACK, sName)) {
      HX2D_WARNING(lw::Format("the tutorial step \"%s\" waits for \"%s\", which names no step: it never shows",
                              m_sName.c_str(), sName.c_str())
                       .c_str());
    }
  }
  return 0;
}

ErrorCodeID MGTutorialCallback::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  return HX2DSaveFields(pFile, *this, kStepFields);
}

void MGTutorialCallback::ApplySavedState(const TLuaTable* pTable) {
  // A null table or a missing key keeps the current value.
  if (pTable) m_bDone = pTable->GetBoolean("done", m_bDone);
}

bool MGTutorialCallback::ArePrerequisitesCompleted() const {
  if (!m_bIgnoreOther && !m_bLinear) {
    const MGIGame* pGame = MGIGame::Get();
    if (pGame && (pGame->IsTutoInformationShown() || pGame->IsTutoDialogShown())) return false;
  }
  // An empty list passes. Steps that name each other in a circle block one another until a flag is
  // set by SetDone or a save.
  for (const str& sName : m_vPrerequisites) {
    // A name of no step was said at load; it counts as not done.
    const auto* pStep = dynamic_cast<const MGTutorialCallback*>(
        HX2DObjectManager::FindObject(Class::MG_TUTORIAL_CALLBACK, sName));
    if (!pStep || !pStep->IsDone()) return false;
  }
  return true;
}

ErrorCodeID MGTutorialCallback::Trigger(const str& sArgument) {
  if (m_bDone) return 0;
  if ((IsTutorialOn() || m_bLinear) && ArePrerequisitesCompleted()) {
    // Set before the callback and the display, so a begin callback that triggers this same step
    // returns at once. A failure further down leaves the step done, and it is not tried again.
    m_bDone = true;
    MGIGame* pGame = MGIGame::Get();
    if (m_bMoveCamera && !sArgument.empty() && pGame && pGame->GetGameState() == GameState::PLAYING) {
      // An unknown object is the game's to report: the step still shows.
      static_cast<void>(pGame->ViewObject(sArgument, true));
    }
    if (!m_sCallbackBegin.empty() && HX2D_REPORT(HX2DLuaCaller::Call( GameScript(), m_sCallbackBegin )) != 0) {
      StopGameWindow();
      return 1;
    }
    HX2D_CALL(Show());
    return 0;
  }
  // With the tutorial off, this lets a chain advance unseen: once A is marked here, B, which waits
  // for A, can pass too. With the tutorial on, the prerequisites have just failed above, so the
  // step stays undone.
  if (m_bValidateWhenTutoOff && ArePrerequisitesCompleted()) m_bDone = true;
  return 0;
}

ErrorCodeID MGTutorialCallback::Show() {
  MGIQuestInterface* pInterface = MGIQuestInterface::Get();
  // Without an interface nothing is displayed, yet Trigger succeeds and the step remains done.
  if (!pInterface) return 0;
  if (m_bFaeryWindow) {
    const str sKey = m_sName + "_desc";
    // The keys, not their texts: a message kept in the save is shown again in the language of the game that
    // continues it.
    if (m_bHasNextAction) {
      HX2D_CALL(pInterface->DisplayTutoInformation( sKey, kPanelImage, "", true ));
      // The end callback goes with the last page only. A step named "intro" sends "intro_desc",
      // then "intro_desc_next".
      HX2D_CALL(pInterface->DisplayTutoInformation( sKey + "_next", kPanelImage, m_sCallbackEnd, true ));
    } else {
      HX2D_CALL(pInterface->DisplayTutoInformation( sKey, kPanelImage, m_sCallbackEnd, true ));
    }
    return 0;
  }
  // The dialog receives the bare step name, without the "_desc" suffix.
  HX2D_CALL(pInterface->QueueDialog( "scripts/tutodialog.lua", {{"tuto_name", m_sName}, {"callback", m_sCallbackEnd}, {"checkbox", m_bUseCheckbox}, {"next", m_bHasNextAction}} ));
  return 0;
}
