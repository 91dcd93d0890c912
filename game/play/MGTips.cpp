#include "game/play/MGTips.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGRandom.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"

namespace {

const char kFaeryButton[] = "fee";
const char kShopButton[] = "boutique";
const char kShopTip[] = "TIP_shop";

void Highlight(const char* sButton) {
  // A button no window has does nothing; the HUD reports a window of that name that cannot blink.
  if (MGIBottomHUD* pHUD = MGIBottomHUD::Get()) static_cast<void>(pHUD->HighlightButton(sButton, false));
}

} // namespace

MGTips::MGTips() = default;
MGTips::~MGTips() = default;

std::unique_ptr<HX2DTimer> MGTips::NewCountdown() {
  const MGTuning* pTuning = MGTuning::Get();
  const float fSeconds =
      pTuning ? static_cast<float>(MGRandom::Range(pTuning->m_iIdleWarnMinTime, pTuning->m_iIdleWarnMaxTime)) : 0.f;
  std::unique_ptr<HX2DTimer> pTimer = HX2DTimer::MakeOwned();
  if (pTimer) pTimer->Run(fSeconds, fSeconds);
  return pTimer;
}

void MGTips::PointTo(const char* sTip) {
  m_sTipToShow = sTip;
  Highlight(kFaeryButton);
}

void MGTips::SetTipToShow(const str& sTip) {
  MGSettings* pSettings = MGSettings::GetInstance();
  if (!pSettings || !pSettings->GetTutoOn()) return;
  m_sTipToShow = sTip;
  Highlight(kFaeryButton);
}

void MGTips::StartSpiritTip() {
  if (m_pSpiritTipTimer && !m_pSpiritTipTimer->HasEnded()) return;
  m_pSpiritTipTimer = NewCountdown();
  PointTo("TIP_spirit");
}

void MGTips::SetShopObjectCleanable(const str& sObject, bool bCleanable) {
  if (bCleanable) {
    m_sCleanableShopObjects.insert(sObject);
    return;
  }
  // The last one cleaned: a shop tip still waiting has nothing left to say.
  if (m_sCleanableShopObjects.erase(sObject) != 0 && m_sCleanableShopObjects.empty() && m_sTipToShow == kShopTip) {
    m_sTipToShow.clear();
  }
}

void MGTips::Update(float fDt) {
  UpdateIdleTip(fDt);
  UpdateShopTip(fDt);
  if (m_pSpiritTipTimer) HX2D_REPORT(m_pSpiritTipTimer->Update( fDt ));
}

void MGTips::UpdateIdleTip(float fDt) {
  bool bIdle = false;
  bool bUntrained = false;
  // Read in place, in id order: nothing here registers or deletes.
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER_BRAIN);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    for (const auto& entry : itClass->second) {
      const auto* pBrain = dynamic_cast<const MGCharacterBrain*>(entry.second);
      if (!pBrain || pBrain->GetCurrentQuestElement() || pBrain->GetQuestElementToLoad() ||
          pBrain->IsAttackingSpirit()) {
        continue;
      }
      bIdle = true;
      const auto* pCharacter = dynamic_cast<const MGCharacter*>(pBrain->GetOwner());
      if (pCharacter && !pCharacter->AreAllCompetencesMastered()) {
        bUntrained = true;
        break;
      }
    }
  }
  if (!bIdle) {
    m_pIdleTipTimer.reset();
    return;
  }
  if (!m_pIdleTipTimer) m_pIdleTipTimer = NewCountdown();
  if (!m_pIdleTipTimer) return;
  HX2D_REPORT(m_pIdleTipTimer->Update( fDt ));
  if (!m_pIdleTipTimer->HasEnded()) return;
  m_pIdleTipTimer.reset();
  if (m_sTipToShow == kShopTip) return;
  const char* sCandidates[3] = {"TIP_work", nullptr, nullptr};
  int iCount = 1;
  if (bUntrained) sCandidates[iCount++] = "TIP_train";
  if (MGFoodStocks* pStocks = MGFoodStocks::GetInstance()) {
    if (!pStocks->IsFoodStockFull()) sCandidates[iCount++] = "TIP_recolt";
  }
  PointTo(sCandidates[MGRandom::Range(0, iCount - 1)]);
}

void MGTips::UpdateShopTip(float fDt) {
  if (m_sCleanableShopObjects.empty()) {
    m_pShopTipTimer.reset();
    return;
  }
  if (!m_pShopTipTimer) m_pShopTipTimer = NewCountdown();
  if (!m_pShopTipTimer) return;
  HX2D_REPORT(m_pShopTipTimer->Update( fDt ));
  if (!m_pShopTipTimer->HasEnded()) return;
  m_pShopTipTimer.reset();
  PointTo(kShopTip);
  Highlight(kShopButton);
}
