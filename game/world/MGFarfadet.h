#ifndef GAME_WORLD_MGFARFADET_H
#define GAME_WORLD_MGFARFADET_H

#include "game/world/MGCharacter.h"

class MGFarfadetDesc : public MGCharacterDesc {};

// Farfadets, restless wanderers: they love exploring and find tending nature dull.
class MGFarfadet : public MGCharacter {
 public:
  MGFarfadet();

  // Its 103 animations, then the villager's Create, then its portrait.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The folder of its animations and sounds.
  static constexpr const char* kTypeName = "farfadet";
  str GetTypeName() const override;
  const char* GetSaveTypeWord() const override { return "farfadet"; }
  TVec2 GetTakenObjectOffset(Animation::AnimationID eAnim) const override;
};

#endif // GAME_WORLD_MGFARFADET_H
