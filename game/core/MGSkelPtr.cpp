// Stand-ins of the pointer input, so that the other parts link while it is written.
#include "game/core/MGGame.h"
#include "game/world/MGCharacter.h"


ErrorCodeID MGCharacter::Socialize(str, TVec2) { return 0; }
