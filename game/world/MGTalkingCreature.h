#ifndef GAME_WORLD_MGTALKINGCREATURE_H
#define GAME_WORLD_MGTALKINGCREATURE_H

#include "game/world/MGAnimatedObject.h"

class HX2DTimer;

// A creature of the story that the scripts make talk for a while (StartTalking): the hermit faery, the muse and
// the sage. A talk is a countdown of game time and a talking animation; while it runs the creature plays its
// talking files one after the other, round again after the last, and when it ends the creature waits facing the
// player.
class MGTalkingCreature : public MGAnimatedObject {
 public:
  // Deletes a talk under way.
  ~MGTalkingCreature() override;
  MGTalkingCreature(const MGTalkingCreature&) = delete;
  MGTalkingCreature& operator=(const MGTalkingCreature&) = delete;

  // Talks for fSeconds of game time. A talk under way starts its countdown again from fSeconds and keeps its
  // animation where it is. A time that is not a positive number ends the talk on the next frame.
  void StartTalking(float fSeconds);
  bool IsTalking() const { return m_pTalkTimer != nullptr; }
  float GetTalkTimeLeft() const;
  Animation::AnimationID GetTalkAnim() const { return m_eTalkAnim; }

 protected:
  explicit MGTalkingCreature(Animation::AnimationID eTalkAnim);

  enum class TalkStep {
    NONE,     // no talk under way
    TALKING,  // the countdown runs: the animation has been looked after
    ENDED,    // the countdown ran out in this frame: the talk is over and the creature waits
  };
  // One frame of the talk: counts fDt milliseconds down; at the end WAIT_FACE; otherwise, at the last frame of
  // the file playing, the next talking file. 1 after a reported failure of the animation.
  ErrorCodeID UpdateTalk(float fDt, TalkStep& eStep);

  HX2DTimer* m_pTalkTimer = nullptr;  // owned; null when not talking
  Animation::AnimationID m_eTalkAnim;
};

#endif // GAME_WORLD_MGTALKINGCREATURE_H
