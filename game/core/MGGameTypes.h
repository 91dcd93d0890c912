#ifndef GAME_CORE_MGGAMETYPES_H
#define GAME_CORE_MGGAMETYPES_H

// Small enumerations shared by the whole game.

// What the player is doing: the previous state is kept beside the current one, so that closing a window goes back
// to what was there before.
enum class GameState : int {
  LOADING = 0,
  PLAYING = 1,
  MAP = 2,
  OPTIONS = 3,
  TOME = 4,
  PAUSED = 5,
  SHOP = 6,
  EVENT_DIALOG = 7,
  TIP_DIALOG = 8,
};

// The drawing layers of the world, back to front: a sprite's layer decides where it and the effects of that layer
// are drawn.
namespace Layer {
enum : int {
  BACKGROUND = 0,
  FLOOR = 1,
  CHARACTERS = 2,
  AIR = 3,
  FOGS = 4,
  SELECTED_OBJECT = 5,
};
} // namespace Layer

#endif // GAME_CORE_MGGAMETYPES_H
