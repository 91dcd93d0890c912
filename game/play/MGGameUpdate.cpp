// The game's frame: its fixed order of updates, its time, and the two periodic jobs (autosave, moral sampling).
#include <cmath>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/play/MGScriptBindings.h"
#include "game/play/MGTips.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGShopBackground.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

uint32_t PlatformTimer(uint32_t uDefault) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return pPlatform ? pPlatform->Timer() : uDefault;
}

} // namespace

ErrorCodeID MGGame::PreUpdate() {
  HX2D_CALL(ComputeRenderingList());
  return 0;
}

ErrorCodeID MGGame::Update() {
  m_bHeldStill = false;
  TWindowManager* pWindowManager = TWindowManager::GetInstance();
  TScript* pScript = pWindowManager ? pWindowManager->GetScript() : nullptr;
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);

  if (m_bFirstFrame) {
    // The loading took its time: the first frame starts from now.
    m_uLastTime = PlatformTimer(m_uLastTime);
    HX2D_CALL(HX2DLuaCaller::Call( pScript, "InitLevel" ));
    if (g_bContinue) {
      HX2D_CALL(HX2DLuaCaller::Call( pScript, "InitLoadGame" ));
    } else if (g_bRestart) {
      HX2D_CALL(HX2DLuaCaller::Call( pScript, "InitNewStartGame" ));
    } else {
      HX2D_CALL(HX2DLuaCaller::Call( pScript, "InitNewGame" ));
    }
    m_bFirstFrame = false;
  }

  // The bestiary's pages: when more can be opened than before (not the first count), the tome has news and its
  // button blinks once. The count never goes down here.
  if (GetScriptBindings().pfnCountBestiaryPages) {
    const size_t uPages = GetScriptBindings().pfnCountBestiaryPages(this);
    if (uPages > m_uBestiaryPageCount) {
      if (m_uBestiaryPageCount != 0) {
        m_bBestiaryHighlight = true;
        if (m_pBottomHUD) HX2D_REPORT(m_pBottomHUD->HighlightButton("tome", false));
      }
      m_uBestiaryPageCount = static_cast<unsigned int>(uPages);
    }
  }

  // Repeated every frame while it holds: the tutorial decides whether the step runs.
  if (m_pTuning->m_fFirstNodePrice <= m_dFaerie && m_pTutorial) {
    HX2D_REPORT(m_pTutorial->DisplayTutorialCallback("TUTO_tome_tree_buy", ""));
  }

  pWindowManager->InvalidateScreen();

  const float fDt = ComputeDeltaTime();

  // Objects queued during the last frame go before anything runs, in id order. An entry leaves the queue as it is
  // dealt with, so a failure leaves only the entries not yet done. An object that left the registry another way
  // has already left the queue (ForgetObject, from the registry's hook).
  while (!m_mObjectsToDelete.empty()) {
    const ObjectID eachObjectToDelete = m_mObjectsToDelete.begin()->first;
    m_mObjectsToDelete.erase(m_mObjectsToDelete.begin());
    HX2D_CALL(HX2DObjectManager::UnRegisterObject( eachObjectToDelete ));
  }

  HX2D_CALL(HX2DObjectManager::GetInstance()->Update( fDt ));
  if (MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance()) HX2D_CALL(pCursor->Update( fDt ));
  // The shop scene's background is updated here once the shop exists.

  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);
  // The shop's fill follows the quests every frame, in the shop or not.
  if (MGShopBackground* pShop = MGShopBackground::GetInstance()) HX2D_CALL(pShop->Update( fDt ));
  if (m_eGameState != GameState::SHOP && m_eGameState != GameState::LOADING && m_eGameState != GameState::MAP) {
    // A failed end-of-move function is reported by the background, which also stops the game window: a line of
    // this frame's own would only repeat it.
    static_cast<void>(pBackground->UpdateCameraMove(fDt));
  }

  HX2DFxManager* pFxManager = HX2DFxManager::GetInstance();
  HX2D_CHECK(pFxManager != NULL, ERROR_NULL_POINTER);
  AimEffectsAtTheView(*pBackground);
  HX2D_CALL(pFxManager->Update( fDt ));
  HX2D_CALL(MGSoundBook::Get().UpdateFX());

  if (m_pBottomHUD) m_pBottomHUD->UpdateInterfaceFX(fDt);
  if (m_pFaeryWindow) m_pFaeryWindow->Update(fDt);
  if ((m_eGameState == GameState::PLAYING || m_eGameState == GameState::PAUSED) && m_pEventManager) {
    HX2D_CALL(m_pEventManager->Update( fDt ));
  }
  if (m_pTutorial) HX2D_CALL(m_pTutorial->Update( fDt ));

  if (m_eGameState != GameState::LOADING) {
    MGSoundBook::Get().UpdateSoundAttenuation();
    HX2D_CALL(ComputeRenderingList());
  }
  HX2D_CALL(GetFoodStocks().UpdateIdleFoodWarning());

  // The tips count down outside the linear tutorial and while the player's input is on.
  const MGIGameWindow* pGameWindow = MGIGameWindow::Get();
  if (!m_bInLinearTutorial && !(pGameWindow && pGameWindow->IsInputDisabled())) m_pGameTips->Update(fDt);

  // Here, in this order, come with their subjects: on a lost focus, the pointer state cleared and a dragged object dropped (DropTest); while playing,
  // the scrolling (UpdateScrolling), then a dragged object following the pointer, which ends the frame here
  // without autosave or moral sample, or else the camera following the selection (FollowSelection).

  bool bDragging = false;
  HX2D_CALL(m_PointerInput.Update( fDt, bDragging ));
  // A frame in which an object is carried has no autosave and no moral sample.
  if (bDragging) return 0;

  if (m_bAutosaveEnabled && !m_bInLinearTutorial) {
    // The time keeps growing through a tutorial, so the save follows on the first frame after it.
    m_fAutosaveTime += fDt;
    if (m_fAutosaveTime > m_fAutosaveInterval && !m_bInTutorial) {
      m_fAutosaveTime = 0.f;
      if (m_pSaveWriter) m_pSaveWriter->SaveRotatingBackups();
    }
  }

  m_fMoralSampleTime += fDt;
  if (m_fMoralSampleTime > m_fMoralSaveInterval) {
    m_fMoralSampleTime = 0.f;
    SampleAverageMoral();
  }
  return 0;
}

void MGGame::HoldStill() {
  m_uLastTime = PlatformTimer(m_uLastTime);
  if (m_bHeldStill) return;
  m_bHeldStill = true;
  // The animations play on the platform's clock: they stop here, and each object's next update gives its picture
  // the game's speed again.
  for (const auto& itClass : HX2DObjectManager::m_mUpdateMap) {
    for (const auto& entry : itClass.second) {
      auto* pAnimated = dynamic_cast<MGAnimatedObject*>(entry.second);
      if (pAnimated && pAnimated->GetAnimatedImage()) pAnimated->GetAnimatedImage()->SetSpeed(0.f);
    }
  }
}

void MGGame::SampleAverageMoral() {
  double dMoralSum = 0.0;
  int iCharacters = 0;
  // Read in place: nothing here registers or deletes, and a copy of the class's map would allocate every sample.
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    for (const auto& entry : itClass->second) {
      if (const auto* pCharacter = dynamic_cast<const MGCharacter*>(entry.second)) {
        dMoralSum += pCharacter->GetMoral();
        ++iCharacters;
      }
    }
  }
  // With nobody in the village there is no mean to take (0 / 0 would end up as "nan" in the save and the scores).
  if (iCharacters == 0) return;
  const double dSample = dMoralSum / iCharacters;
  if (!std::isfinite(dSample)) return;
  // The running mean of the samples: the new one weighs 1 / (n + 1).
  const float fCount = static_cast<float>(m_dIterAverageMoral);
  const float fKept = fCount / (fCount + 1.f);
  const double dAverage = dSample * (1.f - fKept) + fKept * m_dAverageMoral;
  if (!std::isfinite(dAverage)) return;
  m_dAverageMoral = dAverage;
  m_dIterAverageMoral += 1.0;
}

void MGGame::PauseGame(bool bPause) {
  if (bPause) {
    if (m_eGameState == GameState::PAUSED) return;
    m_ePreviousGameState = m_eGameState;
    m_eGameState = GameState::PAUSED;
  } else if (m_eGameState == GameState::PAUSED) {
    m_eGameState = m_ePreviousGameState;
    m_ePreviousGameState = GameState::PAUSED;
  }
}

float MGGame::ComputeDeltaTime() {
  const uint32_t uNow = PlatformTimer(m_uLastTime);
  // In whole milliseconds and modulo 2^32: exact after weeks of uptime, and right across the timer's wrap.
  const float fDt = static_cast<float>(static_cast<uint32_t>(uNow - m_uLastTime));
  m_uLastTime = uNow;
  if (m_eGameState == GameState::PAUSED || m_bTutoDialogShown) return 0.f;
  MGSettings* pSettings = MGSettings::GetInstance();
  const float fSpeed = pSettings ? pSettings->GetTimeSpeed() : 1.f;
  // A speed the configuration got wrong must not carry a NaN or a backward step into every timer.
  return std::isfinite(fSpeed) && fSpeed >= 0.f ? fDt * fSpeed : fDt;
}
