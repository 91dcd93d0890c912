#ifndef GAME_UI_MGWINDOWSTATE_H
#define GAME_UI_MGWINDOWSTATE_H

// Windows that stand for a game state (the map, the options and speed windows, the tome, the shop, the event and
// tip dialogs) switch the game into it when they open, and back to playing when they close, whatever the state
// was before they opened; each time the state being left becomes the previous one. State is the game's state
// type; the game object passes its two fields.
template <class State>
void MGEnterWindowState(State& current, State& previous, State own) {
  previous = current;
  current = own;
}

template <class State>
void MGLeaveWindowState(State& current, State& previous, State playing) {
  previous = current;
  current = playing;
}

#endif // GAME_UI_MGWINDOWSTATE_H
