#ifndef GAME_AI_BRAINS_MGMUSEBRAIN_H
#define GAME_AI_BRAINS_MGMUSEBRAIN_H

#include "game/ai/brains/MGBrain.h"

class MGMuseBrainDesc : public MGBrainDesc {};

// The muse stands and talks: her brain must never hold an intention. One that does is error 13 each frame.
class MGMuseBrain : public MGBrain {
 public:
  explicit MGMuseBrain(MGAnimatedObject* pOwner);

  ErrorCodeID UpdateIntentions(float fDt) override;
};

#endif // GAME_AI_BRAINS_MGMUSEBRAIN_H
