#ifndef GAME_UI_MGWINDOWSTATE_H
#define GAME_UI_MGWINDOWSTATE_H

#include "game/core/MGGameTypes.h"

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

// The same on a game object that gives its two fields through GetGameState / GetPreviousGameState and their
// setters.
template <class Game, class State>
void MGEnterGameWindowState(Game& game, State own) {
  State current = game.GetGameState();
  State previous = game.GetPreviousGameState();
  MGEnterWindowState(current, previous, own);
  game.SetPreviousGameState(previous);
  game.SetGameState(current);
}

template <class Game, class State>
void MGLeaveGameWindowState(Game& game, State playing) {
  State current = game.GetGameState();
  State previous = game.GetPreviousGameState();
  MGLeaveWindowState(current, previous, playing);
  game.SetPreviousGameState(previous);
  game.SetGameState(current);
}

// Whether the window of that state covers the game's screen: the map and the shop stand in the world's place, the
// tome lies over it. The panels of the game's screen are not drawn over them.
inline bool MGCoversTheGameScreen(GameState eState) {
  return eState == GameState::MAP || eState == GameState::TOME || eState == GameState::SHOP;
}

#endif // GAME_UI_MGWINDOWSTATE_H
