#ifndef GAME_AI_BRAINS_MGBEEBRAIN_H
#define GAME_AI_BRAINS_MGBEEBRAIN_H

#include "game/ai/brains/MGFlightZoneBrain.h"

class MGBeeBrainDesc : public MGBrainDesc, public MGFlightZoneData {};

// A bee's brain runs the intentions its scripts gave it one after the other, each once, and then rests.
class MGBeeBrain : public MGFlightZoneBrain {
 public:
  explicit MGBeeBrain(MGAnimatedObject* pOwner);

  // Takes an MGBeeBrainDesc only.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
};

#endif // GAME_AI_BRAINS_MGBEEBRAIN_H
