/*
 * Offers one event by name: Init sets up the faery, the game state and the Lua answers,
 * PostChildrenInit reads the name, and each answer looks the event up again, so no pointer to it
 * is kept while the dialog is open.
 */
#include "game/ui/MGEventDialog.h"

#include "engine/core/HX2DObjectManager.h"
#include "game/play/MGGame.h"
#include "game/quests/MGEvent.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

const MGFaeryDialog::Kind kEventDialog = {"event_background", "NO", {"OK", nullptr, nullptr}, false};

} // namespace

MGEventDialog::MGEventDialog() = default;

MGEventDialog::~MGEventDialog() = default;

void MGEventDialog::Init(TWindowStyle& style) {
  MGDialog::Init(style);
  // Given here, after the layout named the window: the dialog keeps its own name.
  SetName("EventDialog");
  MGGame* pGame = MGGame::GetInstance();
  // Without a game m_pKind stays null, so the base's ticks skip the fade, and PostChildrenInit
  // closes the window.
  if (!pGame) return;
  InitFaery(kEventDialog, StillWhenPausedSpeed());
  EnterOwnState(GameState::EVENT_DIALOG);
  m_Globals.BindMethod("AcceptEvent", this, &MGEventDialog::AcceptEvent);
  m_Globals.BindMethod("RefuseEvent", this, &MGEventDialog::RefuseEvent);
}

void MGEventDialog::PostChildrenInit(TWindowStyle& style) {
  if (!MGGame::GetInstance()) {
    Close();
    return;
  }
  MGDialog::PostChildrenInit(style);
  m_sEvent = style.GetString("event_name", "");
  if (!GetEvent()) {
    HX2D_WARNING(lw::Format("the event dialog names no event (\"%s\"): it closes", m_sEvent.c_str()).c_str());
    Close();
  }
}

MGEvent* MGEventDialog::GetEvent() const {
  // The cast gives null for an object of another type, which callers treat as no event.
  return dynamic_cast<MGEvent*>(HX2DObjectManager::FindObject(Class::MG_EVENT, m_sEvent));
}

void MGEventDialog::AcceptEvent() {
  if (MGEvent* pEvent = GetEvent()) HX2D_REPORT(pEvent->Start());
}

void MGEventDialog::RefuseEvent() {
  if (MGEvent* pEvent = GetEvent()) pEvent->SetAsUsed();
}
