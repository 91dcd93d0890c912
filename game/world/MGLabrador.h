#ifndef GAME_WORLD_MGLABRADOR_H
#define GAME_WORLD_MGLABRADOR_H

#include "engine/render/HX2DRenderableObject.h"

// The village dog. So far only what the game object already needs of it: a world object with a name, which the
// scripts reach through the alias "id_labrador", and which the game forgets when it is deleted.
class MGLabrador : public HX2DRenderableObject {};

#endif // GAME_WORLD_MGLABRADOR_H
