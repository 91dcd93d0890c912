#ifndef GAME_AI_BRAINS_MGHERMITFAERYBRAIN_H
#define GAME_AI_BRAINS_MGHERMITFAERYBRAIN_H

#include "game/ai/brains/MGFlightZoneBrain.h"

class MGHermitFaeryBrainDesc : public MGBrainDesc, public MGFlightZoneData {};

// The hermit faery's brain runs a scripted queue as a bee's does (its constructor gives it none, so it stays where
// the level puts it). It is never saved.
class MGHermitFaeryBrain : public MGFlightZoneBrain {
 public:
  explicit MGHermitFaeryBrain(MGAnimatedObject* pOwner);

  // Takes an MGHermitFaeryBrainDesc only.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
};

#endif // GAME_AI_BRAINS_MGHERMITFAERYBRAIN_H
