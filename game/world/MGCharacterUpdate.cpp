// The villager's frame: moral, hunger, emoticon, brain and first-percent timer, the walk and the animation that
// follows what it does.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/ai/HX2DAction.h"
#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDeposit.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStock.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"

namespace {

// Walking, for the dust under the feet: a walk, a flight, or carrying something along.
bool IsWalking(Animation::AnimationID eAnim) {
  return (eAnim & (Animation::WALK | Animation::FLEE | Animation::CARRY_OBJECT)) != 0;
}

// Strings made once: these names are looked up at every change of animation, and a name this long made again
// each time would allocate.
const str kMusicEffects[] = {"fx/musique_v1.lua", "fx/musique_v2.lua", "fx/musique_v3.lua", "fx/lueurs_v3.lua"};
const str kDustEffect = "fx/poussiere.lua";

void EraseEffect(HX2DObject* pOwner, const str& sScript) {
  MGSoundBook& book = MGSoundBook::Get();
  if (book.HasFXInstance(pOwner, sScript)) HX2D_REPORT(book.EraseFXInstance(pOwner, sScript));
}

// The facing of eight for a unit direction: sideways only beyond 0.38, up or down only beyond 0.38. 0 for a
// direction with no clear facing (standing still).
Animation::AnimationID EightWayFacing(const TVec2& vDirection) {
  const float dx = vDirection.x;
  const float dy = vDirection.y;
  if (std::fabs(dx) <= 0.38f) {
    if (dy > 0.f) return Animation::FACE;
    if (dy < 0.f) return Animation::BACK;
    return 0;
  }
  const Animation::AnimationID eSide = dx > 0.f ? Animation::RIGHT : Animation::LEFT;
  if (std::fabs(dy) <= 0.38f) return eSide;
  return (dy > 0.f ? Animation::FACE : Animation::BACK) | eSide;
}

float GlobalNumber(std::string_view sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

} // namespace

ErrorCodeID MGCharacter::Update(float fDt) {
  HX2D_CALL(MGAnimatedObject::Update( fDt ));

  SetMoral(m_fMoral + GetPassiveMoralVariation(fDt));
  if (m_bPicked) m_fLastSeenMoral = m_fMoral;
  ShowRisingMood();

  // The fear effect belongs to a fight with a spirit; with none, it goes.
  MGSpiritBrain* pAttackingSpirit = nullptr;
  if (!m_pAttackedSpiritBrain && MGSoundBook::Get().HasFXInstance(this, sm_sFearEffect) &&
      !IsAttackedBySpirit(pAttackingSpirit)) {
    EraseEffect(this, sm_sFearEffect);
  }
  m_fPreviousMoral = m_fMoral;

  HX2D_CALL(m_Emoticon.Update( fDt, m_vPosition ));

  if (m_pTutoVisualTimer) {
    HX2D_REPORT(m_pTutoVisualTimer->Update(fDt));
    if (m_pTutoVisualTimer->GetTimeLeft() == 0.f) {
      delete m_pTutoVisualTimer;
      m_pTutoVisualTimer = nullptr;
      if (MGITutorial* pTutorial = MGITutorial::Get())
        HX2D_REPORT(pTutorial->DisplayTutorialCallback(m_sTutoVisualName, ""));
    }
  }

  // Carried by the pointer, the villager only gets hungry.
  if (m_bDragging) {
    LoseHunger(fDt, 1.f);
    return 0;
  }

  HX2D_CALL(m_pBrain->Update( fDt ));
  UpdateFirstPercentTimer(fDt);
  HX2D_CALL(AnimateAction( fDt ));

  if (m_pTakenObject) m_pTakenObject->SetPosition(m_vPosition + GetTakenObjectOffset(m_eCurrentAnim), true);
  return 0;
}

namespace {

// Whether the current animation already plays that state: its id without colour and facing is the state, or
// nothing.
// The state of the animation of a work on a source.
Animation::AnimationID WorkAnimation(ActionType eType) {
  switch (eType) {
    case ActionType::GATHER: return Animation::COLLECT;
    case ActionType::FIX: return Animation::BUILD;
    case ActionType::INSPECT: return Animation::INSPECT;
    case ActionType::MUSIC: return Animation::MUSIC;
    case ActionType::SOW: return Animation::SOW;
    case ActionType::CLEAN: return Animation::CLEAN;
    default: return Animation::SWEEP;
  }
}

bool Plays(Animation::AnimationID eCurrent, Animation::AnimationID eState) {
  const Animation::AnimationID eBare = eCurrent & ~(Animation::COLOR_MASK | Animation::FACING_MASK);
  return eBare == eState || eBare == 0;
}

} // namespace

namespace {

// A villager in a conversation listens, talks or laughs toward its partner.
ErrorCodeID AnimateDiscussion(MGCharacter* pCharacter, const MGDiscuss* pDiscuss) {
  const Animation::AnimationID eCurrent = pCharacter->GetCurrentAnim();
  const bool bTalking = pDiscuss->IsTalkingFlag();
  const bool bLaughing = pDiscuss->IsLaughingFlag();
  if (!bTalking && !bLaughing) {
    // Listening: a plain wait, which the mood may colour, and the pet waits too.
    if ((eCurrent & (Animation::WAIT | Animation::WAIT_HAPPY | Animation::WAIT_SAD)) == 0) {
      HX2D_CALL(pCharacter->SetAnim( Animation::WAIT_FACE, true ));
      if (pCharacter->GetAnimal()) HX2D_CALL(pCharacter->GetAnimal()->SetAnim( Animation::WAIT_FACE, true ));
    }
    return 0;
  }
  const Animation::AnimationID eBare = eCurrent & ~(Animation::COLOR_MASK | Animation::FACING_MASK);
  Animation::AnimationID eState = 0;
  if (bLaughing && eBare != Animation::LAUGH) eState = Animation::LAUGH;
  else if (bTalking && !bLaughing && eBare != Animation::TALK) eState = Animation::TALK;
  if (eState == 0) return 0;
  const MGCharacterBrain* pBrain = pCharacter->GetBrain();
  const MGCharacterBrain* pPartnerBrain = pBrain ? pBrain->GetPartnerBrain() : nullptr;
  const MGAnimatedObject* pPartner = pPartnerBrain ? pPartnerBrain->GetOwner() : nullptr;
  const Animation::AnimationID eFacing =
      pPartner ? Animation::FacingToOffset(pPartner->GetPosition() - pCharacter->GetPosition(), Animation::RIGHT)
               : Animation::FACE;
  HX2D_CALL(pCharacter->SetAnim( eState | eFacing, true ));
  return 0;
}

} // namespace

ErrorCodeID MGCharacter::AnimateAction(float fDt) {
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  const MGTuning* pTuning = MGTuning::Get();
  if (!pAction) {
    // Nothing to do: the villager idles, and gets hungry at the idle rate.
    LoseHunger(fDt, 1.f);
    HX2D_CALL(UpdateAnim());
    return 0;
  }
  const ActionType eType = pAction->GetType();
  // Eating feeds instead; any other work makes hungrier.
  if (eType != ActionType::EAT) LoseHunger(fDt, pTuning ? pTuning->m_fHungerDecreaseWorkingFactor : 1.f);

  switch (eType) {
    case ActionType::MOVE:
    case ActionType::FLEE:
      MGMove::StepOwner(this, pAction, fDt);
      HX2D_CALL(UpdateAnim());
      break;
    case ActionType::EAT:
      if (m_eCurrentAnim != Animation::EAT) HX2D_CALL(SetAnim( Animation::EAT, true ));
      break;
    // --- dancing and talking (brain) ---
    case ActionType::DANCE:
      if (m_eCurrentAnim != Animation::DANCE) {
        HX2D_CALL(SetAnim( Animation::DANCE, true ));
        // The dance's time runs from the first step of the dance, not from the walk to its spot.
        if (MGDance* pDance = HX2DCast<MGDance>(pAction)) pDance->StartDanceTimer();
      }
      break;
    case ActionType::DISCUSS: {
      const MGDiscuss* pDiscuss = HX2DCast<const MGDiscuss>(pAction);
      HX2D_CHECK(pDiscuss != NULL, ERROR_WRONG_TYPE);
      HX2D_CALL(AnimateDiscussion( this, pDiscuss ));
      break;
    }
    case ActionType::DEPOSIT_OBJECT: {
      auto* pDeposit = HX2DCast<MGDepositObject>(pAction);
      HX2D_CHECK(pDeposit != NULL, ERROR_WRONG_TYPE);
      if (!Plays(m_eCurrentAnim, Animation::DEPOSIT))
        HX2D_CALL(SetAnim( Animation::DEPOSIT | Animation::FacingToward( m_vPosition, pDeposit->GetDepositPosition() ),
                           true ));
      break;
    }
    // --- work at sources (work) ---
    // The work on a source faces the source, the deposit its stock; a deposit's animation plays through once (the
    // deposit ends when it stops) and starts again for a deposit that waits longer.
    case ActionType::GATHER:
    case ActionType::FIX:
    case ActionType::INSPECT:
    case ActionType::MUSIC:
    case ActionType::SOW:
    case ActionType::CLEAN:
    case ActionType::SWEEP: {
      // A missing source is the action's to report.
      const MGSource* pSource = pAction->GetSource();
      if (!pSource) break;
      const Animation::AnimationID eState = WorkAnimation(eType);
      const Animation::AnimationID eAnim = eState | Animation::FacingToward(m_vPosition, pSource->GetPosition());
      // A kind without that work's pictures keeps the animation it plays.
      if (!Plays(m_eCurrentAnim, eState) && m_mAnimMap.count(eAnim) != 0) HX2D_CALL(SetAnim( eAnim, true ));
      break;
    }
    case ActionType::DEPOSIT: {
      auto* pDeposit = HX2DCast<MGDeposit>(pAction);
      HX2D_CHECK(pDeposit != NULL, ERROR_WRONG_TYPE);
      const MGFoodStock* pFoodStock = pDeposit->GetStock();
      HX2D_CHECK(pFoodStock != NULL, ERROR_NULL_POINTER);
      HX2DAnimatedImage* pImage = GetAnimatedImage();
      if (!Plays(m_eCurrentAnim, Animation::DEPOSIT) || (pImage && pImage->IsAnimationFinished()))
        HX2D_CALL(SetAnim( Animation::DEPOSIT | Animation::FacingToward( m_vPosition, pFoodStock->GetPosition() ),
                           true ));
      break;
    }
    // The others (impossible action, follow, anim, attack, fight) animate themselves.
    default:
      break;
  }
  return 0;
}

void MGCharacter::UpdateFirstPercentTimer(float fDt) {
  MGAction* pAction = m_pBrain->GetCurrentIntention();
  const int eTrained = pAction ? pAction->GetXpImproved() : Competence::NONE;
  if (eTrained == Competence::NONE) {
    if (m_pFirstPercentTimer) m_pFirstPercentTimer->SetPaused(true);
    return;
  }
  if (eTrained != m_eCurrentImprovement || !m_pFirstPercentTimer) {
    if (m_pFirstPercentTimer) SetFirstPercentDelay(m_eCurrentImprovement, m_pFirstPercentTimer->GetTimeLeft());
    m_eCurrentImprovement = eTrained;
    RestartFirstPercentTimer(GetFirstPercentDelay(eTrained));
  }
  m_pFirstPercentTimer->SetPaused(false);
  HX2D_REPORT(m_pFirstPercentTimer->Update(fDt));
  if (m_pFirstPercentTimer->HasEnded()) SetFirstPercentDelay(m_eCurrentImprovement, 0.f);
}

bool MGCharacter::IsFleeing() const {
  if (!m_pBrain) return false;
  const auto& lIntentions = m_pBrain->GetIntentions();
  return MGBrain::CountActionsOfType(lIntentions.begin(), lIntentions.end(), static_cast<int>(ActionType::FLEE)) > 0;
}

ErrorCodeID MGCharacter::UpdateAnim() {
  Animation::AnimationID eState = 0;
  if (IsFleeing()) {
    eState = Animation::FLEE;
  } else if (m_pTakenObject && !(m_vDirection.x == 0.f && m_vDirection.y == 0.f)) {
    eState = Animation::CARRY_OBJECT;
  } else {
    HX2D_CALL(MGAnimatedObject::UpdateAnim());
    return 0;
  }
  const Animation::AnimationID eFacing = EightWayFacing(m_vDirection);
  if (eFacing == 0) return 0;
  const Animation::AnimationID eNew = eState | eFacing;
  if (eNew != (m_eCurrentAnim & ~Animation::COLOR_MASK)) HX2D_CALL(SetAnim( eNew, true ));
  return 0;
}

ErrorCodeID MGCharacter::SetAnim(Animation::AnimationID eNewAnimID, bool bResetAnim) {
  if ((eNewAnimID & (Animation::WAIT | Animation::WAIT_HAPPY | Animation::WAIT_SAD)) != 0) {
    // Not MGTuning::GetMoodBand: the happy wait is for a moral strictly above the very-happy threshold, so that a
    // villager counted very happy at exactly the threshold still waits facing the player, as a happy one does.
    const MGTuning* pTuning = MGTuning::Get();
    if (pTuning && m_fMoral > pTuning->GetMinimumMoralAsVeryHappy()) eNewAnimID = Animation::WAIT_HAPPY;
    else if (pTuning && m_fMoral < pTuning->GetMinimumMoralAsHappy()) eNewAnimID = Animation::WAIT_SAD;
  }

  if (IsWalking(m_eCurrentAnim) && !IsWalking(eNewAnimID)) {
    EraseEffect(this, kDustEffect);
  } else if ((m_eCurrentAnim & Animation::MUSIC_SOCIAL) != 0) {
    for (const str& sEffect : kMusicEffects) EraseEffect(this, sEffect);
  }
  // An effect that cannot start is reported; the villager changes its animation all the same.
  if (!IsWalking(m_eCurrentAnim) && IsWalking(eNewAnimID)) {
    if (!MGSoundBook::Get().HasFXInstance(this, kDustEffect)) {
      HX2D_REPORT(MGSoundBook::Get().AddFXInstance(this, Layer::CHARACTERS, kDustEffect, 0, 0));
    }
  } else if ((eNewAnimID & Animation::MUSIC_SOCIAL) != 0) {
    for (const str& sEffect : kMusicEffects)
      if (!MGSoundBook::Get().HasFXInstance(this, sEffect))
        HX2D_REPORT(MGSoundBook::Get().AddFXInstance(this, Layer::AIR, sEffect, 0, 0));
  }

  eNewAnimID |= static_cast<Animation::AnimationID>(m_iColor) & Animation::COLOR_MASK;
  if (m_mAnimMap.find(eNewAnimID) == m_mAnimMap.end()) eNewAnimID &= ~Animation::COLOR_MASK;
  HX2D_CALL(MGAnimatedObject::SetAnim( eNewAnimID, bResetAnim ));
  return 0;
}

float MGCharacter::GetSpeed() {
  // Read at every step of every walk: the name is made on the stack.
  char acName[64];
  const int iLength = std::snprintf(acName, sizeof(acName), "exploration_influence_on_speed_level_%i",
                                    GetCompetenceLevel(Competence::EXPLORATION));
  const float f = GlobalNumber(std::string_view(acName, static_cast<size_t>(std::max(0, iLength))));
  const MGTuning* pTuning = MGTuning::Get();
  const float p = pTuning ? pTuning->m_fPassiveCharacterSpeed * pTuning->m_fPassiveCharacterSpeedEvent *
                                pTuning->m_fPassiveSpeedCollec
                          : 1.f;
  if (IsFleeing()) return m_fFleeSpeed * f * p;
  const float c = m_pTakenObject ? 0.66f : 1.f;
  return m_fMoveSpeed * f * c * p;
}
