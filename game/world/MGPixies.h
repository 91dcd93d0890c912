#ifndef GAME_WORLD_MGPIXIES_H
#define GAME_WORLD_MGPIXIES_H

#include "game/world/MGCharacter.h"

class MGPixiesDesc : public MGCharacterDesc {};

// Pixies, the musicians: they love music and find books tiresome. Their files are under "pixies", their
// type word is "pixie".
class MGPixies : public MGCharacter {
 public:
  MGPixies();

  // Its 103 animations, then the villager's Create, then its portrait.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The folder of its animations and sounds.
  static constexpr const char* kTypeName = "pixies";
  str GetTypeName() const override;
  const char* GetSaveTypeWord() const override { return "pixie"; }
  TVec2 GetTakenObjectOffset(Animation::AnimationID eAnim) const override;
};

#endif // GAME_WORLD_MGPIXIES_H
