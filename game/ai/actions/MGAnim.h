#ifndef GAME_AI_ACTIONS_MGANIM_H
#define GAME_AI_ACTIONS_MGANIM_H

#include <cstdint>

#include "game/ai/actions/MGAction.h"
#include "game/world/MGAnimation.h"

class HX2DTimer;
class HX2DTimerDesc;

// The animation an MGAnim plays (an Animation::AnimationID, read and saved as a number) and whether it plays for
// a time (the timer) or once.
struct MGAnimData {
  int64_t m_eAnim = 0;
  bool m_bUseTimer = false;
};

class MGAnimDesc : public MGActionDesc, public MGAnimData {
 public:
  MGAnimDesc() = default;
  ~MGAnimDesc() override;
  MGAnimDesc(const MGAnimDesc&) = delete;
  MGAnimDesc& operator=(const MGAnimDesc&) = delete;
  ActionType GetType() const override { return ActionType::ANIM; }

  // Owned; only with use_timer.
  HX2DTimerDesc* m_AnimTimer = nullptr;
};

// Makes its owner play one animation: once (the action ends when the animation has stopped playing) or for the
// time of its timer (the animation starts again whenever it stops, until the timer runs out). An owner that is not
// an animated object never finishes an untimed one.
class MGAnim : public MGAction, protected MGAnimData {
 public:
  MGAnim() = default;
  ~MGAnim() override;

  // The id must be of the animation class (error 17).
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  ErrorCodeID Update(float fDt) override;
  // An "Anim" block: the action's lines, animation, use_timer and, timed, animTime and animLeftTime.
  ErrorCodeID Save(HX2DFile* pFile) override;
  // Starts the animation (and, timed, the timer from its full length).
  ErrorCodeID SetInProgress() override;
  ActionType GetType() const override { return ActionType::ANIM; }
  bool IsFinished() override;
  // The owner plays the animation (again).
  ErrorCodeID RetrieveInProgressStatus() override;

  Animation::AnimationID GetAnimation() const { return static_cast<Animation::AnimationID>(m_eAnim); }
  bool UsesTimer() const { return m_bUseTimer; }
  const HX2DTimer* GetTimer() const { return m_pAnimTimer; }
  // A timed animation's countdown starts again from its full length (nothing for one played once).
  void RestartTimer();

  // Reads "animation", "use_timer" and, timed, "animTime" and "animLeftTime" (the time left defaults to the
  // length), after the engine's and the action's keys under a fresh name and id of the animation class.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, MGAnimDesc* pDesc);
  // True when the object is an animated object whose animation has stopped playing.
  static bool HasAnimationStopped(const HX2DObject* pObject);

 protected:
  // The action's keys and the animation's own, for the animation and its social variant.
  static ErrorCodeID LoadAnimKeys(TLuaTable* pTable, MGAnimDesc* pDesc);
  // animation (as a number, or between quotes), use_timer, then partner_name (when given) and the timer lines.
  ErrorCodeID SaveAnimKeys(HX2DFile* pFile, bool bQuotedAnimation, const str* pPartnerName);
  // Plays the animation on an animated owner.
  ErrorCodeID PlayOnOwner();

  HX2DTimer* m_pAnimTimer = nullptr;  // owned; only with use_timer
};

// An animation built by a brain (the victory pose, a fear or a wait), deleted when done. Null after a reported
// failure.
MGAnim* CreateAnim(Animation::AnimationID eAnim, bool bUseTimer, float fTime);

#endif // GAME_AI_ACTIONS_MGANIM_H
