#ifndef GAME_WORLD_MGANIMATEDFAERY_H
#define GAME_WORLD_MGANIMATEDFAERY_H

#include "game/world/MGAnimatedObject.h"

// The guide faery that flies over the screen: the figure the faery window moves, turns and draws. It is no world
// object (never registered, never in the quadtree, never saved); it plays its own set of animations under
// "anim/pnj/faery/": flying in eight directions, stopping in flight, and idling with now and then a loop or a twirl.
// It keeps beating its wings inside the tutorial's dialogs, which stop every world object.
class MGAnimatedFaery : public MGAnimatedObject {
 public:
  // Registers the faery's animations and starts waiting, facing the player.
  MGAnimatedFaery();

  // The animation speed: the game's, and 0 while the game is paused unless a tutorial dialog is open. fDt (in
  // milliseconds) is not used. Always 0.
  ErrorCodeID Update(float fDt) override;
  // From the direction the window gave: a flight animation, the stop that ends a flight, or an idle choice once the
  // animation playing has finished.
  ErrorCodeID UpdateAnim() override;

  // The chance, at the end of an idle animation, of something other than plain waiting; then one in three each of
  // WAIT_ANIM, LOOPING and VIREVOLTE.
  static constexpr float kIdleVariantChance = 0.125f;
  // A direction component of at most this size (either sign) counts as no movement along its axis.
  static constexpr float kAxisBound = 0.38f;
};

#endif // GAME_WORLD_MGANIMATEDFAERY_H
