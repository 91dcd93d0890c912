/*
 * Turns map offsets into facing bits, which callers can OR with an action's bit.
 */
#include "game/world/MGAnimation.h"

#include <cmath>

Animation::AnimationID Animation::FacingToOffset(const TVec2& vOffset, AnimationID eOnTheSpot) {
  AnimationID eFacing = 0;
  // Both axes can contribute: (40, -50) gives BACK_RIGHT, while exactly 30 sets nothing.
  if (vOffset.x < -30.f) eFacing |= LEFT;
  else if (vOffset.x > 30.f) eFacing |= RIGHT;
  if (vOffset.y < -30.f) eFacing |= BACK;
  else if (vOffset.y > 30.f) eFacing |= FACE;
  if (eFacing != 0) return eFacing;
  if (std::fabs(vOffset.x) < std::fabs(vOffset.y)) return vOffset.y >= 0.f ? FACE : BACK;
  // Ties reach here, so x of 0 means y is 0 too; (10, 10) gives RIGHT.
  if (vOffset.x == 0.f) return eOnTheSpot;
  return vOffset.x > 0.f ? RIGHT : LEFT;
}

Animation::AnimationID Animation::FacingToward(const TVec2& vFrom, const TVec2& vTo) {
  const TVec2 vOffset = vTo - vFrom;
  return (vOffset.x > 0.f ? RIGHT : LEFT) | (vOffset.y > 0.f ? FACE : BACK);
}
