/*
 * Runs a scripted talk whose state is the timer itself: while the timer exists, the creature is
 * talking. StartTalking creates the timer and selects the talk animation. UpdateTalk then counts
 * it down once per call, moves to another file only on an animation's last frame, and at zero
 * drops the timer and returns the creature to waiting.
 */
#include "game/world/MGTalkingCreature.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"

MGTalkingCreature::MGTalkingCreature(Animation::AnimationID eTalkAnim) : m_eTalkAnim(eTalkAnim) {}

MGTalkingCreature::~MGTalkingCreature() { delete m_pTalkTimer; }

void MGTalkingCreature::StartTalking(float fSeconds) {
  delete m_pTalkTimer;
  m_pTalkTimer = new HX2DTimer();
  // NaN, infinite and negative times become 0, which the next UpdateTalk treats as finished.
  m_pTalkTimer->Restart(std::isfinite(fSeconds) && fSeconds > 0.f ? fSeconds : 0.f, "");
  if (m_eCurrentAnim != m_eTalkAnim) HX2D_REPORT(SetAnim( m_eTalkAnim, true ));
}

float MGTalkingCreature::GetTalkTimeLeft() const { return m_pTalkTimer ? m_pTalkTimer->GetTimeLeft() : 0.f; }

ErrorCodeID MGTalkingCreature::UpdateTalk(float fDt, TalkStep& eStep) {
  eStep = TalkStep::NONE;
  if (!m_pTalkTimer) return 0;
  // A talk that was never started counts down from nothing: it ends now.
  if (m_pTalkTimer->GetTimeLeft() > 0.f) HX2D_CALL(m_pTalkTimer->Update( fDt ));
  if (m_pTalkTimer->GetTimeLeft() <= 0.f) {
    // Cleared before the animation changes, so IsTalking is already false even if SetAnim fails.
    delete m_pTalkTimer;
    m_pTalkTimer = nullptr;
    eStep = TalkStep::ENDED;
    (void)HX2D_REPORT(SetAnim( Animation::WAIT_FACE, true ));
    return 0;
  }
  eStep = TalkStep::TALKING;
  if (!GetAnimatedImage()->IsOnLastFrame()) return 0;
  if (m_eCurrentAnim != m_eTalkAnim) {
    HX2D_CALL(UpdateAnim());
    return 0;
  }
  // The talk goes on through its files while the countdown runs, round again after the last one.
  if (ResolveCurrentAnimData() != 0) return 1;
  // With three files, the first two endings advance without a restart; the third passes true.
  const bool bRestart = m_pCurrentAnimData->IsLastFile();
  if (!bRestart) m_pCurrentAnimData->NextFile();
  HX2D_CALL(SetAnim( m_eTalkAnim, bRestart ));
  return 0;
}
