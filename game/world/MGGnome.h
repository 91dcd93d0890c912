#ifndef GAME_WORLD_MGGNOME_H
#define GAME_WORLD_MGGNOME_H

#include "game/world/MGCharacter.h"

class MGGnomeDesc : public MGCharacterDesc {};

// Gnomes, the village's scholars: they love knowledge and have no ear for music.
class MGGnome : public MGCharacter {
 public:
  MGGnome();

  // Its 103 animations, then the villager's Create, then its portrait.
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  // The folder of its animations and sounds.
  static constexpr const char* kTypeName = "gnome";
  str GetTypeName() const override;
  const char* GetSaveTypeWord() const override { return "gnome"; }
  TVec2 GetTakenObjectOffset(Animation::AnimationID eAnim) const override;
};

#endif // GAME_WORLD_MGGNOME_H
