// What the game does for its spirits.
#include "game/core/MGGame.h"

void MGGame::StartSpiritTip() {
  // The tips are a part of their own that plugs into the game later; until then no tip shows.
}
