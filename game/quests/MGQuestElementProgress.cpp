// The quest element's progress, per-frame update, completion and save.
#include <cmath>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGHost.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGAnimation.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGEmoticon.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGSource.h"
#include "sdk/script/TScript.h"
#include "sdk/sound/TSound.h"

namespace {

// A Lua global number of seconds for a timer: 0 when unset, negative or not a finite number.
float TimerSeconds(const char* pName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(pName, 0.0) : 0.0;
  return std::isfinite(d) && d > 0.0 ? static_cast<float>(d) : 0.f;
}

HX2DTimer* NewRunningTimer(float fSeconds) {
  HX2DTimer* pTimer = new HX2DTimer();
  pTimer->Restart(fSeconds, "");
  return pTimer;
}

// The HUD has had its tick of the frame before the game's update: the end of a work is shown on it in the frame
// it comes (the workers' line says the work is over, or what they do once let go), not with its last percent
// until its next tick.
void ShowTheEndOnTheHUD() {
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get()) pHUD->ForceTick();
}

const char kEndText[] = "quest_element_end_text";
const char kEndImage[] = "backgrounds/dialog/vignette_fee";

// The progress effects: the effect played once the work done reaches the threshold, one step after the other.
struct ProgressEffect {
  int iThreshold;
  const char* sFile;
};
const ProgressEffect kProgressEffects[] = {
    {1, "fx/fx_one_percent.lua"},     {2, "fx/fx_two_percent.lua"},      {3, "fx/fx_three_percent.lua"},
    {4, "fx/fx_four_percent.lua"},    {5, "fx/fx_five_percent.lua"},     {6, "fx/fx_six_percent.lua"},
    {7, "fx/fx_seven_percent.lua"},   {8, "fx/fx_eight_percent.lua"},    {9, "fx/fx_nine_percent.lua"},
    {10, "fx/fx_ten_percent.lua"},    {20, "fx/fx_twenty_percent.lua"},  {30, "fx/fx_thirty_percent.lua"},
    {40, "fx/fx_fourty_percent.lua"}, {50, "fx/fx_fifty_percent.lua"},   {60, "fx/fx_sixty_percent.lua"},
    {70, "fx/fx_seventy_percent.lua"}, {80, "fx/fx_heighty_percent.lua"}, {90, "fx/fx_ninety_percent.lua"},
};
const int kProgressEffectCount = static_cast<int>(sizeof(kProgressEffects) / sizeof(kProgressEffects[0]));

} // namespace

float MGQuestElement::GetProgressPercent() {
  if (!m_sGetProgressCallback.empty()) {
    double fProgressPercent = 1.0;
    if (HX2D_REPORT(HX2DLuaCaller::Call( GameScript(), m_sGetProgressCallback, fProgressPercent )) != 0) return 1.f;
    // A script's NaN or infinity (or a number beyond a float) would end up in the HUD's integer and the zone's
    // fog: it counts as a failed call.
    const bool bUsable = std::isfinite(fProgressPercent) && std::fabs(fProgressPercent) <= 1e30;
    if (HX2D_REPORT_IF(bUsable, ERROR_WRONG_LUA_VALUE) != 0) return 1.f;
    const float fPercent = static_cast<float>(fProgressPercent);
    return m_bPercentage ? fPercent * 0.99f : fPercent;
  }
  float fReturn = 0.f;
  if (m_pSource) {
    // A food stock fills up as the work advances.
    fReturn = HX2DCast<MGFoodStock>(m_pSource) ? 100.f - m_pSource->GetStockPercent()
                                                    : m_pSource->GetStockPercent();
  } else {
    fReturn = m_bCompleted ? 0.f : 100.f;
  }
  if (HX2D_REPORT_IF(fReturn >= 0.f && fReturn <= 100.f, ERROR_WRONG_VALUE) != 0) {
    MGHost::Get()->SetGameWindowError();
    return 0.f;
  }
  if (!m_bPercentage) return fReturn;
  fReturn = fReturn * 99.f / 100.f;
  // The first percent stays hidden until the work has run its first-percent time.
  if (m_pFirstPercentTimer && fReturn > 98.f) fReturn += 1.f;
  return fReturn;
}

int MGQuestElement::GetWorkDone() {
  // A progress script may answer anything finite: keep it within what an int holds.
  const float fLeft = std::max(-1000000.f, std::min(1000000.f, GetProgressPercent()));
  return 99 - static_cast<int>(fLeft);
}

str MGQuestElement::GetActionDescription(MGCharacter* pCharacter) {
  str sText = MGLabels::Get(m_sActionDescription.empty() ? m_sName : m_sActionDescription, "");
  if (m_bPercentage) {
    // The work done counts up to 99 only: a finished work reads 100, not what its source or script still says (a
    // source left part full by a single round of work, a script that answers again from the start).
    const int iDone = IsWorkFinished() ? 100 : std::max(0, GetWorkDone());
    return MGLabels::JoinValue(sText, MGLabels::Percent(iDone));
  }
  if (m_bTraining && pCharacter && !m_lActions.empty()) {
    const int iPercent = pCharacter->GetCompetencePercent(m_lActions.front()->GetXpImproved());
    return MGLabels::JoinValue(sText, MGLabels::Percent(iPercent));
  }
  return sText;
}

bool MGQuestElement::IsOnScreen() const {
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pBackground) return false;
  const TVec2 vView = pBackground->GetViewPoint();
  const float fDx = m_vPosition.x - vView.x;
  const float fDy = m_vPosition.y - vView.y;
  return std::fabs(fDx) <= static_cast<float>(MGSettings::GetScreenWidth() / 2 - 50) &&
         std::fabs(fDy) <= static_cast<float>(MGSettings::GetScreenHeight() / 2 - 50);
}

ErrorCodeID MGQuestElement::Update(float fDt) {
  if (!m_sUpdateCallback.empty()) {
    // A copy: the callback may take a worker off the element.
    const std::list<MGCharacter*> lUsers = m_lUsers;
    for (MGCharacter* pUser : lUsers) {
      bool bNoError = true;
      HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sUpdateCallback, bNoError, fDt, pUser->GetName() ));
      HX2D_CHECK(bNoError, ERROR_SCRIPT);
    }
  }
  const MGIGame* pGame = MGIGame::Get();
  const GameState eState = pGame ? pGame->GetGameState() : GameState::LOADING;
  if (m_bToBeCompleted && eState != GameState::MAP && eState != GameState::SHOP) {
    if (!m_pReminderTimer) {
      m_pReminderTimer = NewRunningTimer(TimerSeconds("G_reminder_time"));
    } else {
      HX2D_CALL(m_pReminderTimer->Update( fDt ));
      // Without a reminder time set there is no reminder: the message would come back every frame.
      if (m_pReminderTimer->HasEnded() && m_pReminderTimer->GetLength() > 0.f) {
        m_pReminderTimer->Restart(m_pReminderTimer->GetLength(), "");
        if (MGIQuestInterface* pUI = MGIQuestInterface::Get())
          HX2D_REPORT(pUI->DisplayButtonInformation( kEndText, kEndImage, m_vPosition, m_sName, 0, "" ));
      }
    }
    if (IsOnScreen()) {
      if (!m_pSightTimer) {
        m_pSightTimer = NewRunningTimer(TimerSeconds("G_time_on_sight"));
      } else {
        m_pSightTimer->SetPaused(false);
        HX2D_CALL(m_pSightTimer->Update( fDt ));
        if (m_pSightTimer->HasEnded()) {
          delete m_pSightTimer;
          m_pSightTimer = nullptr;
          delete m_pReminderTimer;
          m_pReminderTimer = nullptr;
          m_bToBeCompleted = false;
          HX2D_CALL(SetCompleted());
        }
      }
    } else if (m_pSightTimer) {
      m_pSightTimer->Reset();
    }
  }
  if (m_bCompleted) {
    delete m_pFirstPercentTimer;
    m_pFirstPercentTimer = nullptr;
  } else if (m_bPercentage && m_pFirstPercentTimer) {
    if (!m_lUsers.empty() && CanWork()) {
      m_pFirstPercentTimer->SetPaused(false);
      HX2D_CALL(m_pFirstPercentTimer->Update( fDt ));
      if (m_pFirstPercentTimer->HasEnded()) {
        delete m_pFirstPercentTimer;
        m_pFirstPercentTimer = nullptr;
      }
    } else {
      m_pFirstPercentTimer->SetPaused(true);
    }
  }
  if (m_iFxCount >= 0 && m_iFxCount < kProgressEffectCount && GetWorkDone() >= kProgressEffects[m_iFxCount].iThreshold) {
    const char* sFile = kProgressEffects[m_iFxCount].sFile;
    for (MGCharacter* pUser : m_lUsers) {
      HX2D_CALL(MGSoundBook::Get().PlayFX( Layer::AIR, sFile, pUser->GetName(), 0, -75 ));
    }
    ++m_iFxCount;
  }
  return 0;
}

ErrorCodeID MGQuestElement::Complete() {
  // A completed element is not completed again: its faerie and its end callback come once (a script takes the
  // completion back first when it wants it again).
  if (m_bToBeCompleted || (m_bCompleted && m_bMustBeSetCompleted)) return 0;
  if (m_bMustBeSeenToBeCompleted) {
    if (m_bTimeToTimeCompleted) {
      m_bToBeCompleted = true;
      return 0;
    }
    MGIQuestInterface* pUI = MGIQuestInterface::Get();
    if (!IsOnScreen()) {
      // The sight timer completes it once the player has looked at it long enough.
      m_bToBeCompleted = true;
      if (pUI) HX2D_REPORT(pUI->DisplayButtonInformation( kEndText, kEndImage, m_vPosition, m_sName, m_iGainFaerie, "" ));
      ShowTheEndOnTheHUD();
      return 0;
    }
    if (pUI) HX2D_REPORT(pUI->DisplayInformation( kEndText, kEndImage, m_sName, m_iGainFaerie, "", false ));
  }
  HX2D_CALL(SetCompleted());
  return 0;
}

ErrorCodeID MGQuestElement::Celebrate(MGCharacter* pChar, bool bHundred) {
  HX2D_CALL(pChar->SetAnim( MGAnimatedObject::WAIT_SUCCESS ));
  HX2D_CALL(pChar->StartEmoticon( MGEmoticon::Choose( "emoticon_end", -1 ), true, "" ));
  HX2D_CALL(MGSoundBook::Get().PlayFX( Layer::CHARACTERS, "fx/victoire.lua", pChar->GetName(), 0, 0 ));
  if (bHundred) {
    HX2D_CALL(MGSoundBook::Get().PlayFX( Layer::AIR, "fx/fx_hundred_percent.lua", pChar->GetName(), 0, -75 ));
  }
  return 0;
}

ErrorCodeID MGQuestElement::ReleaseUsers(bool bHundred) {
  // Walks a copy: a brain that does not hold this element as its job leaves its villager listed, and the villager
  // is then taken off directly instead of being asked again for ever.
  const std::list<MGCharacter*> lUsers = m_lUsers;
  for (MGCharacter* pChar : lUsers) {
    if (MGCharacterBrain* pBrain = pChar->GetBrain()) {
      HX2D_CALL(pBrain->ResetIntentions( false ));
    }
    if (IsUser(pChar)) {
      HX2D_WARNING("A worker was still on the completed quest element after its brain dropped its job");
      HX2D_CALL(UnregisterUser( pChar, false ));
    }
    HX2D_CALL(Celebrate( pChar, bHundred ));
  }
  return 0;
}

ErrorCodeID MGQuestElement::SetCompleted() {
  // The completion is seen now: a later one, on screen or away, is a new one and is told as such.
  m_bTimeToTimeCompleted = false;
  if (!m_bMustBeSetCompleted) {
    // Repeated work: the element stays open and its quest is not told.
    if (m_bMustNotifyAllUsers) {
      HX2D_CALL(ReleaseUsers( false ));
      return 0;
    }
    const bool bEating = !m_lActions.empty() && m_lActions.front()->GetType() == ActionType::EAT;
    if (bEating) return 0;
    const std::list<MGCharacter*> lUsers = m_lUsers;
    for (MGCharacter* pChar : lUsers) {
      if (!pChar->GetTakenObject()) HX2D_CALL(Celebrate( pChar, false ));
    }
    return 0;
  }
  m_bCompleted = true;
  if (MGIGame* pGame = MGIGame::Get()) pGame->AddFaerie(static_cast<float>(m_iGainFaerie));
  MGIQuestInterface* pUI = MGIQuestInterface::Get();
  if (m_iGainFaerie > 0 && pUI) HX2D_REPORT(pUI->AddInterfaceFX( "fx/fx_update_hud_big.lua", -250, 8 ));
  m_iFxCount = 0;
  HX2D_REPORT(MGSoundBook::Get().PlaySound( "sounds/jingle_positive.ogg", false, SoundGroup::SFX, "" ));
  if (!m_sEndCallback.empty()) HX2D_CALL(HX2DLuaCaller::Call( GameScript(), m_sEndCallback ));
  HX2D_CALL(ReleaseUsers( m_bPercentage ));
  HX2D_CHECK(m_pParent != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pParent->NotifyCompleted());
  ShowTheEndOnTheHUD();
  return 0;
}

void MGQuestElement::SetFirstPercentTimer(float fSeconds) {
  delete m_pFirstPercentTimer;
  m_pFirstPercentTimer = NewRunningTimer(std::isfinite(fSeconds) && fSeconds > 0.f ? fSeconds : 0.f);
}

void MGQuestElement::DeleteFirstPercentTimer() {
  delete m_pFirstPercentTimer;
  m_pFirstPercentTimer = nullptr;
}

ErrorCodeID MGQuestElement::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  str& sLines = HX2DSaveLinesFor(pFile);
  HX2DAppendSaveLine(sLines, "completed", m_bCompleted);
  HX2DAppendSaveLine(sLines, "timetotimecompleted", m_bTimeToTimeCompleted);
  HX2DAppendSaveLine(sLines, "tobecompleted", m_bToBeCompleted);
  HX2DAppendSaveLine(sLines, "has_begun", m_bHasBegun);
  HX2DAppendSaveLine(sLines, "currently_in_tome", m_bCurrentlyInTome);
  HX2DAppendSaveLine(sLines, "activated", m_bActivated);
  HX2DAppendSaveLine(sLines, "fx_count", m_iFxCount);
  HX2DAppendSaveLine(sLines, "stock", m_sStockName);
  HX2DAppendSaveLine(sLines, "first_clic", m_bFirstClic);
  if (m_pFirstPercentTimer) {
    HX2DAppendSaveLine(sLines, "firstpercentLeftTime", m_pFirstPercentTimer->GetTimeLeft());
    HX2DAppendSaveLine(sLines, "firstpercentpaused", m_pFirstPercentTimer->IsPaused());
  } else {
    HX2DAppendSaveLine(sLines, "firstpercentdone", true);
  }
  HX2D_CALL(HX2DWriteSaveLine( pFile, sLines ));
  return 0;
}

void MGQuestElement::PauseFirstPercentTimer() {
  if (m_pFirstPercentTimer) m_pFirstPercentTimer->SetPaused(true);
}
