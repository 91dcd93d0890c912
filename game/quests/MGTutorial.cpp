/*
 * Raises tutorial steps by name, one dialog at a time. A request either triggers its step at once
 * or waits in the queue, from which Update takes the oldest entry each frame. Steps live in the
 * object manager and are looked up again when their turn comes, so the queue holds names, not
 * pointers.
 */
#include "game/quests/MGTutorial.h"

#include <algorithm>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "game/core/MGSettings.h"
#include "game/quests/MGTutorialCallback.h"

namespace {

// No game counts as loading, which is why DisplayTutorialCallback can use the game pointer
// untested after this check.
bool IsLoading() {
  const MGIGame* pGame = MGIGame::Get();
  return !pGame || pGame->GetGameState() == GameState::LOADING;
}

} // namespace

MGTutorialCallback* MGTutorial::FindStep(const str& sName) {
  return dynamic_cast<MGTutorialCallback*>(HX2DObjectManager::FindObject(Class::MG_TUTORIAL_CALLBACK, sName));
}

// The queue is left alone: a step already waiting still reaches Trigger.
void MGTutorial::CompleteAllLinearSteps() {
  for (const auto& entry : HX2DObjectManager::ViewNameMap(Class::MG_TUTORIAL_CALLBACK)) {
    auto* pStep = dynamic_cast<MGTutorialCallback*>(entry.second);
    if (pStep && pStep->IsLinear()) pStep->SetDone(true);
  }
}

ErrorCodeID MGTutorial::Update(float) {
  if (m_vQueue.empty() || IsLoading()) return 0;
  // Taken out before Trigger runs, so a step raised from inside it can change the queue without
  // harming this entry.
  const std::pair<str, str> entry = std::move(m_vQueue.front());
  m_vQueue.erase(m_vQueue.begin());
  // A step that may not show now goes: it is not queued again.
  if (MGTutorialCallback* pStep = FindStep(entry.first)) HX2D_CALL(pStep->Trigger( entry.second ));
  return 0;
}

ErrorCodeID MGTutorial::DisplayTutorialCallback(const str& sName, const str& sObject) {
  if (IsLoading()) return 0;
  MGTutorialCallback* pCallback = FindStep(sName);
  if (pCallback == NULL && HX2DObjectManager::GetNameCount(Class::MG_TUTORIAL_CALLBACK) == 0) return 0;
  HX2D_CHECK(pCallback != NULL, ERROR_NULL_POINTER);
  if (pCallback->IsDone()) return 0;
  const MGIGame* pGame = MGIGame::Get();
  // An empty queue is required too, or a new step would overtake those waiting.
  if (!pGame->IsTutoDialogShown() && m_vQueue.empty()) {
    HX2D_CALL(pCallback->Trigger( sObject ));
    return 0;
  }
  MGSettings* pSettings = MGSettings::GetInstance();
  // Missing settings count as the tutorial being off.
  const bool bTutorialOn = pSettings && pSettings->GetTutoOn();
  if (!bTutorialOn && !pCallback->IsLinear()) {
    pCallback->SetDone(true);
    return 0;
  }
  // Only the name is compared: a step raised for a second object while it waits keeps the first
  // object.
  const bool bQueued = std::any_of(m_vQueue.begin(), m_vQueue.end(),
                                   [&sName](const std::pair<str, str>& entry) { return entry.first == sName; });
  if (!bQueued) m_vQueue.emplace_back(sName, sObject);
  return 0;
}

bool MGTutorial::TutorialCallbackIsDone(const str& sName) {
  const MGTutorialCallback* pStep = FindStep(sName);
  return pStep && pStep->IsDone();
}
