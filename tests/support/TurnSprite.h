#ifndef TESTS_SUPPORT_TURNSPRITE_H
#define TESTS_SUPPORT_TURNSPRITE_H

#include <cmath>

#include "sdk/gfx/TSprite.h"

// Turns a sprite about its own origin, keeping its place.
inline void TurnSprite(TSprite* pSprite, float fDegrees) {
  const float fRadians = fDegrees * 3.14159265f / 180.f;
  TMat3 turn;
  turn.m[0][0] = std::cos(fRadians);
  turn.m[0][1] = std::sin(fRadians);
  turn.m[1][0] = -std::sin(fRadians);
  turn.m[1][1] = std::cos(fRadians);
  pSprite->GetMatrix() = turn * pSprite->GetMatrix();
}

#endif // TESTS_SUPPORT_TURNSPRITE_H
