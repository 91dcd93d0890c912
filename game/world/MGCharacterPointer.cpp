// The villager under the player's pointer: hovered, clicked, lifted, carried, put down, and what another villager
// dropped on it does; its drawing with the selection decal and what it carries; the small services around them
// (the carried object, a social exchange, a scripted walk, the tutorial visual).
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/brains/MGPetBrain.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGGameTypes.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGSource.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/script/TScript.h"

namespace {

// A missing level number reads as the script's default (0); one that is not a finite number as 0 too.
float ScriptNumber(const char* sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName) : 0.0;
  return std::isfinite(d) ? static_cast<float>(d) : 0.f;
}

void TriggerTutorial(const char* sName) {
  if (MGITutorial* pTutorial = MGITutorial::Get()) pTutorial->DisplayTutorialCallback(sName, "");
}

void SetCursor(const char* sName) {
  MGAnimatedCursor::ShowAnimation(sName);
}

void SetHUDActionText(const str& sText) {
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get()) pHUD->SetActionDescription(sText);
}

// Mood bands by the game's moral thresholds: 0 sad, 1 happy, 2 very happy.
int MoodBand(float fMoral) {
  const MGTuning* pTuning = MGTuning::Get();
  return pTuning ? pTuning->GetMoodBand(fMoral) : 0;
}

} // namespace

// ---- Lifted, carried, put down --------------------------------------------------------------------------------

void MGCharacter::OnStartDrag(const TVec2&) {
  if (m_pFirstPercentTimer) {
    SetFirstPercentDelay(m_eCurrentImprovement, m_pFirstPercentTimer->GetTimeLeft());
    m_eCurrentImprovement = Competence::NONE;
    delete m_pFirstPercentTimer;
    m_pFirstPercentTimer = nullptr;
  }
  if (m_pImageInterface && m_pImageInterface->GetSprite())
    m_pImageInterface->GetSprite()->SetLayer(Layer::SELECTED_OBJECT);
  // Lifted, it gives up what it was doing and the job it was going back to.
  m_pBrain->SetAttackingSpirit(false);
  HX2D_REPORT(m_pBrain->ResetIntentions(true));
  m_pBrain->DropQuestElementToLoad();
  if (HX2D_REPORT(SetAnim( Animation::ON_DRAG, true )) != 0) return;
  HX2D_REPORT(m_pAnimal->SetAnim(Animation::WAIT | Animation::FACE, true));
  HX2D_REPORT(m_pAnimal->GetBrain()->ResetIntentions(true));
  HX2D_REPORT(PlaySound("sound_drag", false, SoundGroup::SFX));
  ReleaseProtector();
  ReleaseProtectedCharacters(this);
  LeaveSpiritFight();
  m_pBrain->SetAutoGather(false);
  SetTakenObject(nullptr);
  m_Emoticon.Stop();
  SetHUDActionText("");
}

void MGCharacter::OnDrag(const TVec2& vPos) {
  if (m_eCurrentAnim == Animation::ON_DRAG && GetAnimatedImage() && GetAnimatedImage()->IsOnLastFrame())
    HX2D_REPORT(SetAnim(Animation::DRAGGED, true));
  m_vDirection = TVec2();
  SetCursor("hand_close");
  if (m_bPicked) SetPosition(vPos, false);
}

void MGCharacter::OnDrop(const TVec2& vPos) {
  if (!m_bPicked) {
    m_pAnimal->Show();
    return;
  }
  SetPosition(vPos, false);
  m_pAnimal->Show();
  if (m_pImageInterface && m_pImageInterface->GetSprite()) m_pImageInterface->GetSprite()->SetLayer(Layer::CHARACTERS);
  if (HX2D_REPORT(SetAnim( Animation::ON_DROP, true )) != 0) return;
  TScript* pScript = GameScript();
  const str sDrop = pScript ? pScript->GetGlobalString("sound_drop") : str();
  HX2D_REPORT(
      MGSoundBook::Get().PlaySound("sounds/characters/" + GetTypeName() + "/" + sDrop, false, SoundGroup::SFX, ""));
}

// ---- Something dropped on this villager -----------------------------------------------------------------------

ErrorCodeID MGCharacter::OnDropInteraction(HX2DRenderableObject* pObject) {
  auto* pCharacter = dynamic_cast<MGCharacter*>(pObject);
  if (!pCharacter) return 0;
  MGAction* pAction = m_pBrain ? m_pBrain->GetCurrentIntention() : nullptr;
  // Dropped while over an interactive object (the drag feedback found its job there): that object takes it.
  if (auto* pZone = dynamic_cast<HX2DIDropInteraction*>(pCharacter->GetOverInteractiveZone())) {
    HX2D_CALL(pZone->OnDropInteraction( pObject ));
    return 0;
  }
  // Busy at a source: the dropped one joins the work.
  if (MGSource* pSource = pAction ? pAction->GetSource() : nullptr) {
    HX2D_CALL(pSource->OnDropInteraction( pObject ));
    return 0;
  }
  // Attacked by a spirit and unprotected: the dropped one protects it with its music.
  if (!m_pProtectingCharacter) {
    for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_SPIRIT_BRAIN)) {
      auto* pSpiritBrain = dynamic_cast<MGSpiritBrain*>(entry.second);
      if (!pSpiritBrain || pSpiritBrain->GetAttackedCharacter() != this || !pSpiritBrain->GetOwner()) continue;
      m_pProtectingCharacter = pCharacter;
      HX2D_REPORT(pCharacter->GetBrain()->AttackSpirit(pSpiritBrain->GetOwner()->GetPosition()));
      pSpiritBrain->GetPlayingMusicCharacters().insert(pCharacter);
      return 0;
    }
  }
  // Holding a job at a source while not yet at work there (just put down at it, or on her way to her place): the
  // source takes the dropped one, as if let go on it (she joins the work, or is refused there).
  if (m_pBrain && (!pAction || pAction->GetType() != ActionType::DISCUSS)) {
    MGQuestElement* pJob = m_pBrain->GetCurrentQuestElement();
    if (MGSource* pSource = pJob && pJob->IsUser(this) ? pJob->GetSource() : nullptr) {
      HX2D_CALL(pSource->OnDropInteraction( pObject ));
      return 0;
    }
  }
  // Otherwise a chat, unless this one is busy with something else than a chat. A chat that cannot be arranged (no
  // way to the meeting point) is reported, and the dropped one simply stays where it was put: it is no failure of
  // the game.
  if (pAction && pAction->GetType() != ActionType::DISCUSS) return 0;
  HX2D_REPORT(pCharacter->Socialize( GetName(), GetPosition() ));
  return 0;
}

bool MGCharacter::GetDropPosition(TVec2& vOut, HX2DRenderableObject* pObject) {
  // Beside the spirit that attacks it, to fight it; else on the side the dropped one comes from.
  MGSpiritBrain* pSpiritBrain = nullptr;
  TVec2 vReference = pObject ? pObject->GetPosition() : m_vPosition;
  if (IsAttackedBySpirit(pSpiritBrain) && pSpiritBrain && pSpiritBrain->GetOwner())
    vReference = pSpiritBrain->GetOwner()->GetPosition();
  TVec2 vDirection = vReference - m_vPosition;
  vDirection.Normalize();
  // Two on the same point have no direction between them: the dropped one still stands its 40 units off.
  if (vDirection.x == 0.f && vDirection.y == 0.f) vDirection = TVec2(1.f, 0.f);
  vOut = m_vPosition + vDirection * 40.f;
  return true;
}

// ---- Clicked and hovered --------------------------------------------------------------------------------------

ErrorCodeID MGCharacter::OnPick(const TVec2& vWorldPoint) {
  TriggerTutorial("TUTO_click_villager");
  HX2D_REPORT(UpdateEmoticon());
  // The HUD's mood gauge flashes when the mood changed band since the villager was last seen selected.
  MGIBottomHUD* pHUD = MGIBottomHUD::Get();
  if (MoodBand(m_fLastSeenMoral) != MoodBand(m_fMoral) && pHUD)
    HX2D_REPORT(pHUD->AddInterfaceFX("fx/fx_update_hud_big.lua", -115, 62));
  HX2DIPickable::OnPick(vWorldPoint);
  SetCursor("hand_close");
  ShowCompetenceGain();
  return 0;
}

bool MGCharacter::OnMouseOver(const TPoint& point) {
  if (!HitTest(point, GetParentDrawSpec())) return false;
  SetCursor("hand_open");
  // An idle villager with nobody to talk to says it is free for a job.
  const HX2DTimer* pWait = m_pBrain ? m_pBrain->GetWaitTimer() : nullptr;
  if (pWait && !pWait->IsPaused() && !m_pBrain->GetPartnerBrain())
    HX2D_REPORT(StartEmoticon(MGEmoticon::Choose("emoticon_character_available", -1), true, ""));
  return true;
}

ErrorCodeID MGCharacter::UpdateEmoticon() {
  if (m_pBrain && m_pBrain->IsStandby()) {
    if (StartEmoticon(MGEmoticon::Choose("emoticone_not_enough_characters", -1), true, "") == 0)
      TriggerTutorial("TUTO_visual_pop_check");
    return 0;
  }
  if (MGQuestElement* pJob = m_pBrain ? m_pBrain->GetCurrentQuestElement() : nullptr) {
    if (StartEmoticon(MGEmoticon::Choose(pJob->GetStartEmoticon(), -1), true, "") == 0)
      TriggerTutorial("TUTO_visual_action");
    return 0;
  }
  const int iSeen = MoodBand(m_fLastSeenMoral);
  const int iNow = MoodBand(m_fMoral);
  const char* sEmoticon = nullptr;
  if (iSeen == 0) {
    if (iNow == 2) sEmoticon = "emoticone_very_happy";
    else if (iNow == 1) sEmoticon = "emoticone_happy";
  } else if (iSeen == 1) {
    if (iNow == 2) sEmoticon = "emoticone_very_happy";
    else if (iNow == 0) sEmoticon = "emoticone_sad";
  } else {
    // From very happy, exactly at the happy threshold is neither happy nor sad here.
    const MGTuning* pTuning = MGTuning::Get();
    const float fHappy = pTuning ? pTuning->GetMinimumMoralAsHappy() : 0.f;
    if (iNow == 1 && m_fMoral > fHappy) sEmoticon = "emoticone_happy";
    else if (iNow == 0) sEmoticon = "emoticone_sad";
  }
  if (sEmoticon) HX2D_CALL(StartEmoticon( MGEmoticon::Choose(sEmoticon, -1), true, "" ));
  return 0;
}

// ---- Drawing --------------------------------------------------------------------------------------------------

void MGCharacter::Draw(int iDepth, bool bParentSpec) {
  if (!m_pImageInterface) return;
  if (bParentSpec) {
    TDrawSpec spec = GetParentDrawSpec();
    // Lifted by the pointer: the villager and its decal are drawn shifted by the lift.
    if (m_bDragging) {
      const TVec2 vTranslation = spec.m_Matrix.GetTranslation();
      spec.m_Matrix.SetTranslation(vTranslation.x, vTranslation.y + ScriptNumber("selection_character_offset"));
    }
    m_pImageInterface->Draw(spec, iDepth);
  } else {
    m_pImageInterface->Draw(TDrawSpec(), iDepth);
  }
  const Animation::AnimationID eFacing = m_eCurrentAnim & (Animation::BACK | Animation::LEFT | Animation::RIGHT);
  if (m_pTakenObject && eFacing != Animation::BACK) m_pTakenObject->Draw(iDepth, bParentSpec);
}

// ---- Services -------------------------------------------------------------------------------------------------

void MGCharacter::SetTakenObject(HX2DRenderableObject* pObject) {
  // A collectible let go of is free for the next villager.
  if (!pObject) {
    if (auto* pCollectible = dynamic_cast<MGCollectionObject*>(m_pTakenObject)) pCollectible->SetTaken(false);
  }
  m_pTakenObject = pObject;
}

ErrorCodeID MGCharacter::Socialize(str sName, TVec2 vDirection) {
  HX2D_CALL(m_pBrain->Socialize( m_pAnimal->GetType(), sName, vDirection ));
  return 0;
}

ErrorCodeID MGCharacter::MoveToPosition(TVec2 vPosition, str sBegin, str sRetrieve, str sCancel, str sEnd) {
  HX2D_CHECK(std::isfinite(vPosition.x) && std::isfinite(vPosition.y), ERROR_WRONG_VALUE);
  MGMoveDesc desc;
  desc.m_sName = HX2DObjectManager::GetAvailableName(Class::MG_MOVE);
  desc.m_ObjectID = HX2DObjectManager::GetAvailableID(Class::MG_MOVE);
  desc.m_vDestination = vPosition;
  desc.m_sCallbackInProgress = sBegin;
  desc.m_sCallbackRetrieveInProgressStatus = sRetrieve;
  desc.m_sCallbackCancel = sCancel;
  desc.m_sCallbackDone = sEnd;
  auto* pMove = new MGMove();
  if (HX2D_REPORT(pMove->Create( &desc )) != 0) {
    if (HX2DObjectManager::GetObjectByID(pMove->GetID()) != pMove) delete pMove;
    return 1;
  }
  pMove->SetKeepWhenDone(false);
  HX2D_CALL(m_pBrain->SetIntention( pMove ));
  return 0;
}

void MGCharacter::StartTutoVisualTimer(str sName) {
  m_sTutoVisualName = std::move(sName);
  delete m_pTutoVisualTimer;
  HX2DTimerDesc desc;
  HX2DTimer::NameDesc(&desc);
  desc.m_bPaused = false;
  desc.m_fLength = std::isfinite(m_fTimeToDisplayTutoVisual) ? m_fTimeToDisplayTutoVisual : 0.f;
  desc.m_fTimeLeft = desc.m_fLength;
  m_pTutoVisualTimer = new HX2DTimer();
  HX2D_REPORT(m_pTutoVisualTimer->Create(&desc));
}

void MGCharacter::SetOverInteractiveZone(HX2DRenderableObject* pObject) {
  if (pObject == m_pOverInteractiveZone) return;
  // Over something else now: the tutorial visual promised for the last object is off.
  delete m_pTutoVisualTimer;
  m_pTutoVisualTimer = nullptr;
  m_sTutoVisualName.clear();
  m_pOverInteractiveZone = pObject;
}

void MGCharacter::ClearOverInteractiveZone() { SetOverInteractiveZone(nullptr); }

void MGCharacter::ForgetObject(const HX2DObject* pObject) {
  if (pObject == nullptr) return;
  if (m_pOverInteractiveZone && static_cast<const HX2DObject*>(m_pOverInteractiveZone) == pObject)
    m_pOverInteractiveZone = nullptr;
  if (m_pTakenObject && static_cast<const HX2DObject*>(m_pTakenObject) == pObject) m_pTakenObject = nullptr;
}
