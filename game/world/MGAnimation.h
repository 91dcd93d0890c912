#ifndef GAME_WORLD_MGANIMATION_H
#define GAME_WORLD_MGANIMATION_H

#include <cstdint>

// What an animated object does and which way it faces, as one 64-bit set of bits: bits 0-2 a colour variant a
// villager ORs into the ids it plays, bits 3-6 the facing, the others the action. Every value has a name; the
// combined ones are built from the bits here so that each name says what it is made of.
namespace Animation {

typedef uint64_t AnimationID;

constexpr AnimationID Bit(int iBit) { return static_cast<AnimationID>(1) << iBit; }

// Facings.
constexpr AnimationID FACE = Bit(3);
constexpr AnimationID BACK = Bit(4);
constexpr AnimationID LEFT = Bit(5);
constexpr AnimationID RIGHT = Bit(6);
constexpr AnimationID FACE_LEFT = FACE | LEFT;
constexpr AnimationID FACE_RIGHT = FACE | RIGHT;
constexpr AnimationID BACK_LEFT = BACK | LEFT;
constexpr AnimationID BACK_RIGHT = BACK | RIGHT;

// Actions.
constexpr AnimationID WAIT = Bit(7);
constexpr AnimationID WALK = Bit(8);
constexpr AnimationID IMPOSSIBLE_ACTION = Bit(9);
constexpr AnimationID WAIT_SUCCESS = Bit(10);
constexpr AnimationID WAIT_ANIM = Bit(11);
constexpr AnimationID WAIT_HAPPY = Bit(12);
constexpr AnimationID WAIT_SAD = Bit(13);
constexpr AnimationID BUILD = Bit(14);
constexpr AnimationID DANCE = Bit(16);
constexpr AnimationID FLEE = Bit(17);
constexpr AnimationID COLLECT = Bit(18);
constexpr AnimationID DEPOSIT = Bit(19);
constexpr AnimationID INSPECT = Bit(20);
constexpr AnimationID ON_DRAG = Bit(21);
constexpr AnimationID DRAGGED = Bit(22);
constexpr AnimationID ON_DROP = Bit(23);
constexpr AnimationID BARK = Bit(24);
constexpr AnimationID CARESSED = Bit(25);
constexpr AnimationID MUSIC_SOCIAL = Bit(26);
constexpr AnimationID NATURE_SOCIAL = Bit(27);
constexpr AnimationID KNOWLEDGE_SOCIAL = Bit(28);
constexpr AnimationID EXPLORATION_SOCIAL = Bit(29);
constexpr AnimationID MASTER_SOCIAL = Bit(30);
constexpr AnimationID SCARED = Bit(31);
constexpr AnimationID MUSIC = Bit(32);
constexpr AnimationID STOP_FLYING = Bit(33);
constexpr AnimationID LOOPING = Bit(34);
constexpr AnimationID VIREVOLTE = Bit(35);
constexpr AnimationID SWEEP = Bit(36);
constexpr AnimationID SOW = Bit(37);
constexpr AnimationID CLEAN = Bit(38);
constexpr AnimationID EAT = Bit(39);
constexpr AnimationID CARRY_OBJECT = Bit(40);
constexpr AnimationID TALK = Bit(41);
constexpr AnimationID LAUGH = Bit(42);

// The colour variant's bits, and the facing's.
constexpr AnimationID COLOR_MASK = 0x7;
constexpr AnimationID FACING_MASK = FACE | BACK | LEFT | RIGHT;

// The groups the animation code tests, always on the low 32 bits of an id.
constexpr uint32_t PLAYED_ONCE_MASK = 0x83A80E00u;  // played to their end once
constexpr uint32_t SLOW_MASK = 0x3080u;             // WAIT, WAIT_HAPPY, WAIT_SAD: SLOW_DELAY per frame
constexpr uint32_t SHARED_MASK = 0x3980u;           // files through the shared asset map
constexpr uint32_t INVERTED_MASK = 0x80000u;        // DEPOSIT: files played last to first
constexpr uint32_t MIRRORED_MASK = 0x40u;           // RIGHT: the LEFT files mirrored

constexpr bool InGroup(AnimationID id, uint32_t uMask) { return (static_cast<uint32_t>(id) & uMask) != 0; }

// Milliseconds per frame of the slow group; every other default is NORMAL_DELAY.
constexpr float SLOW_DELAY = 200.f;
constexpr float NORMAL_DELAY = 67.f;

} // namespace Animation

#endif // GAME_WORLD_MGANIMATION_H
