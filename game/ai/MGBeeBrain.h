#ifndef GAME_AI_MGBEEBRAIN_H
#define GAME_AI_MGBEEBRAIN_H

#include "game/ai/MGBrain.h"

// The rectangle a bee or the hermit faery is placed in (map coordinates, whole numbers). It is loaded and saved
// with its creature; nothing steers by it.
struct MGFlightZoneData {
  int m_iZone1x = 0;
  int m_iZone1y = 0;
  int m_iZone2x = 0;
  int m_iZone2y = 0;
};

class MGBeeBrainDesc : public MGBrainDesc, public MGFlightZoneData {};

// A bee's brain runs the intentions its scripts gave it one after the other, each once, and then rests.
class MGBeeBrain : public MGBrain, protected MGFlightZoneData {
 public:
  explicit MGBeeBrain(MGAnimatedObject* pOwner);

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The running intention goes on; once it is finished it is done (and deleted unless it is kept when done) and
  // the first hidden intention of the queue starts.
  ErrorCodeID UpdateIntentions(float fDt) override;

  const MGFlightZoneData& GetFlightZone() const { return *this; }

  // The scripted queue's step, shared by the bee and the hermit faery.
  static ErrorCodeID RunQueueStep(MGBrain* pBrain, std::list<MGAction*>& lIntentions, float fDt);
};

#endif // GAME_AI_MGBEEBRAIN_H
