#ifndef GAME_WORLD_MGDRYADE_H
#define GAME_WORLD_MGDRYADE_H

#include "game/world/MGCharacter.h"

class MGDryadeDesc : public MGCharacterDesc {};

// Dryads, the people of the groves: they love tending nature and care little for exploring.
class MGDryade : public MGCharacter {
 public:
  MGDryade();

  // Its 103 animations, then the villager's Create, then its portrait.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The folder of its animations and sounds.
  static constexpr const char* kTypeName = "dryade";
  str GetTypeName() const override;
  const char* GetSaveTypeWord() const override { return "dryade"; }
  TVec2 GetTakenObjectOffset(Animation::AnimationID eAnim) const override;
};

#endif // GAME_WORLD_MGDRYADE_H
