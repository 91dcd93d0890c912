// The spirit's fright: the moral it drains from the villager it attacks or the musician it fights, by distance,
// live and over the time spent away from the game, and the scare at the villager's fleeing limit.
#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"

namespace {

// The game's factors of the drain (fear, fear event, musicians' resistance); 1 without a game.
struct DrainFactors {
  float F = 1.f;
  float E = 1.f;
  float M = 1.f;
  bool bImmune = false;
};

DrainFactors GameFactors() {
  DrainFactors factors;
  if (const MGTuning* pTuning = MGTuning::Get()) {
    factors.F = pTuning->m_fSpiritFearFactor;
    factors.E = pTuning->m_fSpiritFearFactorEvent;
    factors.M = pTuning->m_fMusicianResistanceFactor;
    factors.bImmune = pTuning->m_bSpiritImmunization;
  }
  return factors;
}

} // namespace

float MGSpiritBrain::GetDrainSpeed(float fDistance, MGCharacter* pCharacter) const {
  if (!m_Settings.m_bDrainValid || !pCharacter || !std::isfinite(fDistance)) return 0.f;
  const float fMin = m_Settings.m_fAttackMinDistance;
  const float fMax = m_Settings.m_fAttackMaxDistance;
  const float a = std::min(fMax, std::max(fMin, fDistance));
  const float g = m_Settings.m_fMoralDecreaseCourbureFactor * fMin;
  const float h = fMax / (fMax - g);
  const float fSpeed = m_Settings.m_fMoralDecreaseMaxSpeed * (fMax / (a - g) - h) / (fMax / (fMin - g) - h) *
                       pCharacter->GetSpiritResistance();
  return std::isfinite(fSpeed) ? fSpeed : 0.f;
}

float MGSpiritBrain::MoralDecrease(MGCharacter* pCharacter, float fDt, bool bAway) const {
  if (!pCharacter) return 0.f;
  const DrainFactors factors = GameFactors();
  const float m = m_pAttackingMusician ? factors.M : 1.f;
  const float t = bAway ? m_Settings.m_fMoralDecreaseTimeToTimeFactor : 1.f;
  float a = m_Settings.m_fAttackMinDistance;
  if (!bAway && m_pOwner) {
    a = (pCharacter->GetPosition() - m_pOwner->GetPosition()).Length();
  } else if (bAway && pCharacter == m_pAttackingMusician) {
    a = pCharacter->GetMusicianInfluencesRadius(pCharacter->GetCompetenceLevel(Competence::MUSIC));
  }
  const float fDecrease = m * (factors.F * m_fPowerFactor * factors.E) * (t * GetDrainSpeed(a, pCharacter)) * 0.001f * fDt;
  return std::isfinite(fDecrease) ? fDecrease : 0.f;
}

ErrorCodeID MGSpiritBrain::UpdateCharacterMoral(float fDt, MGCharacter* pAttackedCharacter) {
  if (!pAttackedCharacter || !m_pOwner) return 0;
  const float fMoralDecrease = MoralDecrease(pAttackedCharacter, fDt, false);
  const float fSqDistance = (pAttackedCharacter->GetPosition() - m_pOwner->GetPosition()).LengthSquared();
  HX2D_CALL(pAttackedCharacter->SetFightSpiritEmoticon( fMoralDecrease, fSqDistance ));
  if (!GameFactors().bImmune) pAttackedCharacter->SetMoral(pAttackedCharacter->GetMoral() - fMoralDecrease);
  return 0;
}

ErrorCodeID MGSpiritBrain::SetCharacterScared(MGCharacter* pAttackedCharacter) {
  if (!pAttackedCharacter) return 0;
  if (pAttackedCharacter->GetMoral() > pAttackedCharacter->GetMoralLimitBeforeFleeing()) return 0;

  // The game reports a sound it cannot play; the scare goes on.
  (void)pAttackedCharacter->PlaySound("sound_escape", false, SoundGroup::SFX);
  MGSoundBook& book = MGSoundBook::Get();
  if (m_pOwner) (void)book.PlaySound("sounds/pnj/spirit/spirit_win.ogg", false, SoundGroup::SFX, m_pOwner->GetName());
  (void)book.PlaySound("sounds/jingle_negative.ogg", false, SoundGroup::SFX, pAttackedCharacter->GetName());

  if (MGCharacterBrain* pBrain = pAttackedCharacter->GetBrain()) {
    HX2D_CALL(pBrain->ResetIntentions( true ));
    HX2D_CALL(pBrain->SetScared());
  }

  HX2D_CALL(pAttackedCharacter->StartEmoticon( MGEmoticon::Choose( "emoticon_fear", -1 ), true, "" ));

  if (MGITutorial* pTutorial = MGITutorial::Get()) HX2D_REPORT(pTutorial->DisplayTutorialCallback("TUTO_fear", ""));

  // Not hungry at once after the fright.
  pAttackedCharacter->SetHunger(std::max(
      {0.f, pAttackedCharacter->GetHungerLimit(), pAttackedCharacter->GetHungerToSetAfterScared()}));

  pAttackedCharacter->LeaveSpiritFight();
  MGCharacter::ReleaseProtectedCharacters(pAttackedCharacter);
  return 0;
}

bool MGSpiritBrain::DrainAway(MGCharacter* pCharacter, float fFloor, float& fDtLeft) {
  const float fMoral = pCharacter->GetMoral();
  // Already at its floor: it has hit it, without taking any of the time.
  if (fMoral <= fFloor) return false;
  // An immune village loses no moral while away, as it loses none in play: nobody is brought to its floor.
  if (GameFactors().bImmune) return true;
  const float fDecrease = MoralDecrease(pCharacter, fDtLeft, true);
  // No drain (a spirit without power, the drain off): no time is taken and nobody reaches the floor.
  if (!(fDecrease > 0.f)) return true;
  if (fMoral - fDecrease > fFloor) {
    pCharacter->SetMoral(fMoral - fDecrease);
    fDtLeft = 0.f;
    return true;
  }
  // The share of the time it took to reach the floor; the rest goes on to the next step.
  fDtLeft = std::max(0.f, fDtLeft - fDtLeft * (fMoral - fFloor) / fDecrease);
  pCharacter->SetMoral(fFloor);
  return false;
}

ErrorCodeID MGSpiritBrain::Retarget() {
  MGCharacter* pWeakest = nullptr;
  for (MGCharacter* pCharacter : m_CharacterSet)
    if (!pWeakest || pCharacter->GetMoral() < pWeakest->GetMoral()) pWeakest = pCharacter;
  MGCharacterBrain* pBrain = pWeakest ? pWeakest->GetBrain() : nullptr;
  if (!pBrain || !(pBrain->CanThink() || pBrain->IsStandby())) {
    m_pAttackedCharacter = nullptr;
    return 0;
  }
  HX2D_CALL(ResetIntentions( false ));
  m_pAttackedCharacter = pWeakest;
  const float fMin = m_Settings.m_fAttackMinDistance;
  MGAttack* pAction = CreateAttack(pWeakest, fMin * fMin);
  HX2D_CHECK(pAction != NULL, ERROR_REPORTED);
  QueueIntention(m_lIntentions.end(), pAction);
  pAction->SetOwner(m_pOwner);
  HX2D_CALL(pAction->SetInProgress());
  return 0;
}

ErrorCodeID MGSpiritBrain::Simulate(float fDt) {
  float fDtLeft = std::isfinite(fDt) ? std::max(0.f, fDt) : 0.f;
  if (m_pAttackingMusician) {
    MGCharacter* pMusician = m_pAttackingMusician;
    if (DrainAway(pMusician, pMusician->GetMoralLimitBeforeFleeing(), fDtLeft)) return 0;
    m_CharacterSet.erase(pMusician);
    HX2D_CALL(SetCharacterScared( pMusician ));
    HX2D_CALL(Retarget());
  }
  if (m_pAttackedCharacter) {
    MGCharacter* pAttacked = m_pAttackedCharacter;
    if (DrainAway(pAttacked, pAttacked->GetMoralLimitTimeToTime(), fDtLeft)) return 0;
    m_CharacterSet.erase(pAttacked);
    HX2D_CALL(SetCharacterScared( pAttacked ));
    HX2D_CALL(Retarget());
  }
  return 0;
}
