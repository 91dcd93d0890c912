#ifndef GAME_WORLD_MGREGENERABLESOURCE_H
#define GAME_WORLD_MGREGENERABLESOURCE_H

#include "game/world/MGDepletableSource.h"

struct MGRegenerableSourceData {
  // Seconds to refill from empty at factor 1; 0 or less refills at once.
  float m_fRegenerationTime = -1.f;
};

class MGRegenerableSourceDesc : public MGDepletableSourceDesc, public MGRegenerableSourceData {};

// A depletable source that grows back, even while it is worked, and while the player is away.
class MGRegenerableSource : public MGDepletableSource, protected MGRegenerableSourceData {
 public:
  MGRegenerableSource();

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  ErrorCodeID Simulate(float fDt) override;

  float GetRegenerationTime() const { return m_fRegenerationTime; }

 protected:
  // fDt milliseconds of regrowth.
  void Regrow(float fDt);
};

#endif // GAME_WORLD_MGREGENERABLESOURCE_H
