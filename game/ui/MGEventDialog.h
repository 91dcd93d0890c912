#ifndef GAME_UI_MGEVENTDIALOG_H
#define GAME_UI_MGEVENTDIALOG_H

#include "game/ui/MGFaeryDialog.h"

class MGEvent;

// The event dialog (layout type "EventDialog", "scripts/eventdialog.lua", queued by the event scheduler): the faery
// offers the random event named by the style value "event_name"; "OK" accepts it (Lua "AcceptEvent"), "NO"
// refuses it ("RefuseEvent"), each then "FadeOut". The game is in GameState::EVENT_DIALOG while it is open and back
// in PLAYING after. Without a game, or without its event, it closes at once. The window is named "EventDialog",
// whatever its layout calls it.
class MGEventDialog : public MGFaeryDialog {
  MG_WINDOW_CLASS(MGEventDialog, MGFaeryDialog)

 public:
  MGEventDialog();
  ~MGEventDialog() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;

  // The event starts (MGEvent::Start) or cools down (MGEvent::SetAsUsed); nothing without it.
  void AcceptEvent();
  void RefuseEvent();
  // The event shown; null when it is gone.
  MGEvent* GetEvent() const;

 private:
  str m_sEvent;
};

#endif // GAME_UI_MGEVENTDIALOG_H
