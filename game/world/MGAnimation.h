#ifndef GAME_WORLD_MGANIMATION_H
#define GAME_WORLD_MGANIMATION_H

#include <cstdint>

#include "sdk/core/Types.h"

// What an animated object does and which way it faces, as one 64-bit set of bits: bits 0-2 a colour variant a
// villager ORs into the ids it plays, bits 3-6 the facing, the others the action. Every value has a name; the
// combined ones are an action's bit ORed with one of the eight facings, so that each name says what it is made of.
//
// Animation is a scope of names, not a namespace, so that the animated objects take the names as their own
// (MGAnimatedObject derives from it): MGAnimatedObject::WAIT_FACE and Animation::WAIT_FACE are the same value.
struct Animation {
  typedef uint64_t AnimationID;

  static constexpr AnimationID Bit(int iBit) { return static_cast<AnimationID>(1) << iBit; }

  // ---- Facings ------------------------------------------------------------------------------------------------
  static constexpr AnimationID FACE = AnimationID(1) << 3;
  static constexpr AnimationID BACK = AnimationID(1) << 4;
  static constexpr AnimationID LEFT = AnimationID(1) << 5;
  static constexpr AnimationID RIGHT = AnimationID(1) << 6;
  static constexpr AnimationID FACE_LEFT = FACE | LEFT;
  static constexpr AnimationID FACE_RIGHT = FACE | RIGHT;
  static constexpr AnimationID BACK_LEFT = BACK | LEFT;
  static constexpr AnimationID BACK_RIGHT = BACK | RIGHT;

  // ---- Actions: one bit each ----------------------------------------------------------------------------------
  static constexpr AnimationID WAIT = AnimationID(1) << 7;
  static constexpr AnimationID WALK = AnimationID(1) << 8;
  static constexpr AnimationID IMPOSSIBLE_ACTION = AnimationID(1) << 9;
  static constexpr AnimationID WAIT_SUCCESS = AnimationID(1) << 10;
  static constexpr AnimationID WAIT_ANIM = AnimationID(1) << 11;
  static constexpr AnimationID WAIT_HAPPY = AnimationID(1) << 12;
  static constexpr AnimationID WAIT_SAD = AnimationID(1) << 13;
  static constexpr AnimationID BUILD = AnimationID(1) << 14;
  // Bit 15 names no animation.
  static constexpr AnimationID DANCE = AnimationID(1) << 16;
  static constexpr AnimationID FLEE = AnimationID(1) << 17;
  static constexpr AnimationID COLLECT = AnimationID(1) << 18;
  static constexpr AnimationID DEPOSIT = AnimationID(1) << 19;
  static constexpr AnimationID INSPECT = AnimationID(1) << 20;
  static constexpr AnimationID ON_DRAG = AnimationID(1) << 21;
  static constexpr AnimationID DRAGGED = AnimationID(1) << 22;
  static constexpr AnimationID ON_DROP = AnimationID(1) << 23;
  static constexpr AnimationID BARK = AnimationID(1) << 24;
  static constexpr AnimationID CARESSED = AnimationID(1) << 25;
  static constexpr AnimationID MUSIC_SOCIAL = AnimationID(1) << 26;
  static constexpr AnimationID NATURE_SOCIAL = AnimationID(1) << 27;
  static constexpr AnimationID KNOWLEDGE_SOCIAL = AnimationID(1) << 28;
  static constexpr AnimationID EXPLORATION_SOCIAL = AnimationID(1) << 29;
  static constexpr AnimationID MASTER_SOCIAL = AnimationID(1) << 30;
  static constexpr AnimationID SCARED = AnimationID(1) << 31;
  static constexpr AnimationID MUSIC = AnimationID(1) << 32;
  // Only the faery sprite plays it.
  static constexpr AnimationID STOP_FLYING = AnimationID(1) << 33;
  static constexpr AnimationID LOOPING = AnimationID(1) << 34;
  static constexpr AnimationID VIREVOLTE = AnimationID(1) << 35;
  static constexpr AnimationID SWEEP = AnimationID(1) << 36;
  static constexpr AnimationID SOW = AnimationID(1) << 37;
  static constexpr AnimationID CLEAN = AnimationID(1) << 38;
  static constexpr AnimationID EAT = AnimationID(1) << 39;
  static constexpr AnimationID CARRY_OBJECT = AnimationID(1) << 40;
  static constexpr AnimationID TALK = AnimationID(1) << 41;
  static constexpr AnimationID LAUGH = AnimationID(1) << 42;

  // ---- Named values: an action with a facing ------------------------------------------------------------------
  // The two waits with a facing; every other single action above is played facing nowhere in particular.
  static constexpr AnimationID WAIT_FACE = WAIT | FACE;
  static constexpr AnimationID WAIT_BACK = WAIT | BACK;

  // All eight facings.
  static constexpr AnimationID WALK_FACE = WALK | FACE;
  static constexpr AnimationID WALK_BACK = WALK | BACK;
  static constexpr AnimationID WALK_LEFT = WALK | LEFT;
  static constexpr AnimationID WALK_RIGHT = WALK | RIGHT;
  static constexpr AnimationID WALK_FACE_LEFT = WALK | FACE_LEFT;
  static constexpr AnimationID WALK_FACE_RIGHT = WALK | FACE_RIGHT;
  static constexpr AnimationID WALK_BACK_LEFT = WALK | BACK_LEFT;
  static constexpr AnimationID WALK_BACK_RIGHT = WALK | BACK_RIGHT;

  static constexpr AnimationID FLEE_FACE = FLEE | FACE;
  static constexpr AnimationID FLEE_BACK = FLEE | BACK;
  static constexpr AnimationID FLEE_LEFT = FLEE | LEFT;
  static constexpr AnimationID FLEE_RIGHT = FLEE | RIGHT;
  static constexpr AnimationID FLEE_FACE_LEFT = FLEE | FACE_LEFT;
  static constexpr AnimationID FLEE_FACE_RIGHT = FLEE | FACE_RIGHT;
  static constexpr AnimationID FLEE_BACK_LEFT = FLEE | BACK_LEFT;
  static constexpr AnimationID FLEE_BACK_RIGHT = FLEE | BACK_RIGHT;

  static constexpr AnimationID SCARED_FACE = SCARED | FACE;
  static constexpr AnimationID SCARED_BACK = SCARED | BACK;
  static constexpr AnimationID SCARED_LEFT = SCARED | LEFT;
  static constexpr AnimationID SCARED_RIGHT = SCARED | RIGHT;
  static constexpr AnimationID SCARED_FACE_LEFT = SCARED | FACE_LEFT;
  static constexpr AnimationID SCARED_FACE_RIGHT = SCARED | FACE_RIGHT;
  static constexpr AnimationID SCARED_BACK_LEFT = SCARED | BACK_LEFT;
  static constexpr AnimationID SCARED_BACK_RIGHT = SCARED | BACK_RIGHT;

  static constexpr AnimationID CARRY_OBJECT_FACE = CARRY_OBJECT | FACE;
  static constexpr AnimationID CARRY_OBJECT_BACK = CARRY_OBJECT | BACK;
  static constexpr AnimationID CARRY_OBJECT_LEFT = CARRY_OBJECT | LEFT;
  static constexpr AnimationID CARRY_OBJECT_RIGHT = CARRY_OBJECT | RIGHT;
  static constexpr AnimationID CARRY_OBJECT_FACE_LEFT = CARRY_OBJECT | FACE_LEFT;
  static constexpr AnimationID CARRY_OBJECT_FACE_RIGHT = CARRY_OBJECT | FACE_RIGHT;
  static constexpr AnimationID CARRY_OBJECT_BACK_LEFT = CARRY_OBJECT | BACK_LEFT;
  static constexpr AnimationID CARRY_OBJECT_BACK_RIGHT = CARRY_OBJECT | BACK_RIGHT;

  static constexpr AnimationID TALK_FACE = TALK | FACE;
  static constexpr AnimationID TALK_BACK = TALK | BACK;
  static constexpr AnimationID TALK_LEFT = TALK | LEFT;
  static constexpr AnimationID TALK_RIGHT = TALK | RIGHT;
  static constexpr AnimationID TALK_FACE_LEFT = TALK | FACE_LEFT;
  static constexpr AnimationID TALK_FACE_RIGHT = TALK | FACE_RIGHT;
  static constexpr AnimationID TALK_BACK_LEFT = TALK | BACK_LEFT;
  static constexpr AnimationID TALK_BACK_RIGHT = TALK | BACK_RIGHT;

  static constexpr AnimationID LAUGH_FACE = LAUGH | FACE;
  static constexpr AnimationID LAUGH_BACK = LAUGH | BACK;
  static constexpr AnimationID LAUGH_LEFT = LAUGH | LEFT;
  static constexpr AnimationID LAUGH_RIGHT = LAUGH | RIGHT;
  static constexpr AnimationID LAUGH_FACE_LEFT = LAUGH | FACE_LEFT;
  static constexpr AnimationID LAUGH_FACE_RIGHT = LAUGH | FACE_RIGHT;
  static constexpr AnimationID LAUGH_BACK_LEFT = LAUGH | BACK_LEFT;
  static constexpr AnimationID LAUGH_BACK_RIGHT = LAUGH | BACK_RIGHT;

  // The four diagonals only.
  static constexpr AnimationID BUILD_FACE_LEFT = BUILD | FACE_LEFT;
  static constexpr AnimationID BUILD_FACE_RIGHT = BUILD | FACE_RIGHT;
  static constexpr AnimationID BUILD_BACK_LEFT = BUILD | BACK_LEFT;
  static constexpr AnimationID BUILD_BACK_RIGHT = BUILD | BACK_RIGHT;

  static constexpr AnimationID COLLECT_FACE_LEFT = COLLECT | FACE_LEFT;
  static constexpr AnimationID COLLECT_FACE_RIGHT = COLLECT | FACE_RIGHT;
  static constexpr AnimationID COLLECT_BACK_LEFT = COLLECT | BACK_LEFT;
  static constexpr AnimationID COLLECT_BACK_RIGHT = COLLECT | BACK_RIGHT;

  static constexpr AnimationID DEPOSIT_FACE_LEFT = DEPOSIT | FACE_LEFT;
  static constexpr AnimationID DEPOSIT_FACE_RIGHT = DEPOSIT | FACE_RIGHT;
  static constexpr AnimationID DEPOSIT_BACK_LEFT = DEPOSIT | BACK_LEFT;
  static constexpr AnimationID DEPOSIT_BACK_RIGHT = DEPOSIT | BACK_RIGHT;

  static constexpr AnimationID INSPECT_FACE_LEFT = INSPECT | FACE_LEFT;
  static constexpr AnimationID INSPECT_FACE_RIGHT = INSPECT | FACE_RIGHT;
  static constexpr AnimationID INSPECT_BACK_LEFT = INSPECT | BACK_LEFT;
  static constexpr AnimationID INSPECT_BACK_RIGHT = INSPECT | BACK_RIGHT;

  static constexpr AnimationID MUSIC_FACE_LEFT = MUSIC | FACE_LEFT;
  static constexpr AnimationID MUSIC_FACE_RIGHT = MUSIC | FACE_RIGHT;
  static constexpr AnimationID MUSIC_BACK_LEFT = MUSIC | BACK_LEFT;
  static constexpr AnimationID MUSIC_BACK_RIGHT = MUSIC | BACK_RIGHT;

  static constexpr AnimationID SWEEP_FACE_LEFT = SWEEP | FACE_LEFT;
  static constexpr AnimationID SWEEP_FACE_RIGHT = SWEEP | FACE_RIGHT;
  static constexpr AnimationID SWEEP_BACK_LEFT = SWEEP | BACK_LEFT;
  static constexpr AnimationID SWEEP_BACK_RIGHT = SWEEP | BACK_RIGHT;

  static constexpr AnimationID SOW_FACE_LEFT = SOW | FACE_LEFT;
  static constexpr AnimationID SOW_FACE_RIGHT = SOW | FACE_RIGHT;
  static constexpr AnimationID SOW_BACK_LEFT = SOW | BACK_LEFT;
  static constexpr AnimationID SOW_BACK_RIGHT = SOW | BACK_RIGHT;

  static constexpr AnimationID CLEAN_FACE_LEFT = CLEAN | FACE_LEFT;
  static constexpr AnimationID CLEAN_FACE_RIGHT = CLEAN | FACE_RIGHT;
  static constexpr AnimationID CLEAN_BACK_LEFT = CLEAN | BACK_LEFT;
  static constexpr AnimationID CLEAN_BACK_RIGHT = CLEAN | BACK_RIGHT;

  static constexpr AnimationID MUSIC_SOCIAL_FACE_LEFT = MUSIC_SOCIAL | FACE_LEFT;
  static constexpr AnimationID MUSIC_SOCIAL_FACE_RIGHT = MUSIC_SOCIAL | FACE_RIGHT;
  static constexpr AnimationID MUSIC_SOCIAL_BACK_LEFT = MUSIC_SOCIAL | BACK_LEFT;
  static constexpr AnimationID MUSIC_SOCIAL_BACK_RIGHT = MUSIC_SOCIAL | BACK_RIGHT;

  static constexpr AnimationID NATURE_SOCIAL_FACE_LEFT = NATURE_SOCIAL | FACE_LEFT;
  static constexpr AnimationID NATURE_SOCIAL_FACE_RIGHT = NATURE_SOCIAL | FACE_RIGHT;
  static constexpr AnimationID NATURE_SOCIAL_BACK_LEFT = NATURE_SOCIAL | BACK_LEFT;
  static constexpr AnimationID NATURE_SOCIAL_BACK_RIGHT = NATURE_SOCIAL | BACK_RIGHT;

  static constexpr AnimationID KNOWLEDGE_SOCIAL_FACE_LEFT = KNOWLEDGE_SOCIAL | FACE_LEFT;
  static constexpr AnimationID KNOWLEDGE_SOCIAL_FACE_RIGHT = KNOWLEDGE_SOCIAL | FACE_RIGHT;
  static constexpr AnimationID KNOWLEDGE_SOCIAL_BACK_LEFT = KNOWLEDGE_SOCIAL | BACK_LEFT;
  static constexpr AnimationID KNOWLEDGE_SOCIAL_BACK_RIGHT = KNOWLEDGE_SOCIAL | BACK_RIGHT;

  static constexpr AnimationID EXPLORATION_SOCIAL_FACE_LEFT = EXPLORATION_SOCIAL | FACE_LEFT;
  static constexpr AnimationID EXPLORATION_SOCIAL_FACE_RIGHT = EXPLORATION_SOCIAL | FACE_RIGHT;
  static constexpr AnimationID EXPLORATION_SOCIAL_BACK_LEFT = EXPLORATION_SOCIAL | BACK_LEFT;
  static constexpr AnimationID EXPLORATION_SOCIAL_BACK_RIGHT = EXPLORATION_SOCIAL | BACK_RIGHT;

  static constexpr AnimationID MASTER_SOCIAL_FACE_LEFT = MASTER_SOCIAL | FACE_LEFT;
  static constexpr AnimationID MASTER_SOCIAL_FACE_RIGHT = MASTER_SOCIAL | FACE_RIGHT;
  static constexpr AnimationID MASTER_SOCIAL_BACK_LEFT = MASTER_SOCIAL | BACK_LEFT;
  static constexpr AnimationID MASTER_SOCIAL_BACK_RIGHT = MASTER_SOCIAL | BACK_RIGHT;

  // ---- Groups ---------------------------------------------------------------------------------------------------
  // The colour variant's bits, and the facing's.
  static constexpr AnimationID COLOR_MASK = 0x7;
  static constexpr AnimationID FACING_MASK = FACE | BACK | LEFT | RIGHT;

  // The groups the animation code tests, always on the low 32 bits of an id.
  // Played to their end once: IMPOSSIBLE_ACTION, WAIT_SUCCESS, WAIT_ANIM, DEPOSIT, ON_DRAG, ON_DROP, BARK,
  // CARESSED, SCARED.
  static constexpr uint32_t PLAYED_ONCE_MASK = 0x83A80E00u;
  // WAIT, WAIT_HAPPY, WAIT_SAD: SLOW_DELAY per frame.
  static constexpr uint32_t SLOW_MASK = 0x3080u;
  // WAIT, WALK, WAIT_ANIM, WAIT_HAPPY, WAIT_SAD: their files go through the shared asset map.
  static constexpr uint32_t SHARED_MASK = 0x3980u;
  // DEPOSIT: the files are played from the last to the first.
  static constexpr uint32_t INVERTED_MASK = 0x80000u;
  // RIGHT: the LEFT files mirrored.
  static constexpr uint32_t MIRRORED_MASK = 0x40u;

  static constexpr bool InGroup(AnimationID id, uint32_t uMask) { return (static_cast<uint32_t>(id) & uMask) != 0; }
  // The id as registered by the system: without the colour variant a villager adds.
  static constexpr AnimationID WithoutColor(AnimationID id) { return id & ~COLOR_MASK; }
  // The facing toward what stands at vOffset (map axes, y downward): sideways beyond 30 to one side, up or down
  // beyond 30 above or below; closer than that on both axes, along the larger offset. With no side to tell (right
  // on it), eOnTheSpot.
  static AnimationID FacingToOffset(const TVec2& vOffset, AnimationID eOnTheSpot);
  // The diagonal facing toward vTo seen from vFrom: right when it lies further right, else left; face when it
  // lies further down, else back. Always one of the four diagonals, level or right on it included.
  static AnimationID FacingToward(const TVec2& vFrom, const TVec2& vTo);

  // Milliseconds per frame of the slow group; every other default is NORMAL_DELAY.
  static constexpr float SLOW_DELAY = 200.f;
  static constexpr float NORMAL_DELAY = 67.f;
};

#endif // GAME_WORLD_MGANIMATION_H
