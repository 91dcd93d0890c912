#ifndef GAME_AI_MGPETBRAIN_H
#define GAME_AI_MGPETBRAIN_H

#include "game/ai/MGBrain.h"

// A pet's brain has nothing of its own to describe.
class MGPetBrainDesc : public MGBrainDesc {};

// A pet trails the object that owns it: whenever it has nothing to do and its owner is more than 55 pixels away,
// it follows.
class MGPetBrain : public MGBrain {
 public:
  explicit MGPetBrain(MGAnimatedObject* pOwner);
  ErrorCodeID UpdateIntentions(float fDt) override;
};

#endif // GAME_AI_MGPETBRAIN_H
