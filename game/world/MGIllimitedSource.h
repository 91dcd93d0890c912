#ifndef GAME_WORLD_MGILLIMITEDSOURCE_H
#define GAME_WORLD_MGILLIMITEDSOURCE_H

#include "game/world/MGSource.h"

class MGIllimitedSourceDesc : public MGSourceDesc {};

// A source that never runs out: always full, always available; its picture never changes.
class MGIllimitedSource : public MGSource {
 public:
  MGIllimitedSource();

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;

  bool IsEmpty() override { return false; }
  float GetStockPercent() override { return 100.f; }
  // Gives the whole amount and takes nothing.
  float DiminishStock(const float& fDt, const float& fRate) override;
  void SetCurrentStock(const float&) override {}
};

#endif // GAME_WORLD_MGILLIMITEDSOURCE_H
