#ifndef GAME_AI_BRAINS_MGFLIGHTZONEBRAIN_H
#define GAME_AI_BRAINS_MGFLIGHTZONEBRAIN_H

#include "engine/core/HX2DError.h"
#include "game/ai/brains/MGBrain.h"

// The rectangle a bee or the hermit faery is placed in (map coordinates, whole numbers). It is loaded and saved
// with its creature; nothing steers by it.
struct MGFlightZoneData {
  int m_iZone1x = 0;
  int m_iZone1y = 0;
  int m_iZone2x = 0;
  int m_iZone2y = 0;
};

// The brain of a creature placed in a flight zone: it keeps the zone and runs the intentions its scripts gave it
// one after the other, each once, and then rests. Each creature keeps its own brain class (and class id), which
// says what description it takes.
class MGFlightZoneBrain : public MGBrain, protected MGFlightZoneData {
 public:
  explicit MGFlightZoneBrain(MGAnimatedObject* pOwner);

  // The running intention goes on; once it is finished it is done (and deleted unless it is kept when done) and
  // the first hidden intention of the queue starts.
  ErrorCodeID UpdateIntentions(float fDt) override;

  const MGFlightZoneData& GetFlightZone() const { return *this; }

 protected:
  // The brain's own Create, then the zone of the description, which must be a TDesc (the creature's own brain
  // description).
  template <class TDesc>
  ErrorCodeID CreateInZone(const HX2DObjectDesc* pDesc) {
    HX2D_CALL(MGBrain::Create( pDesc ));
    HX2D_OWN_DESC(const TDesc, pZoneDesc, pDesc);
    static_cast<MGFlightZoneData&>(*this) = *pZoneDesc;
    return 0;
  }
};

#endif // GAME_AI_BRAINS_MGFLIGHTZONEBRAIN_H
