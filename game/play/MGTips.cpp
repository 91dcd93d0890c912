/*
 * Decides which tip the player is pointed to next and blinks a HUD button to draw attention to it.
 * Update advances the countdowns for idle villagers and cleanable shop objects, which start and
 * stop with their conditions, and the spirit countdown, which StartSpiritTip starts. They all
 * share one tip name, so a later tip replaces an earlier one, except that an idle tip leaves a
 * waiting shop tip alone.
 */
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

void MGTips::Countdown::Start() {
  const MGTuning* pTuning = MGTuning::Get();
  const float fSeconds =
      pTuning ? static_cast<float>(MGRandom::Range(pTuning->m_iIdleWarnMinTime, pTuning->m_iIdleWarnMaxTime)) : 0.f;
  // The timer outlives Stop, so a restart reuses it with a newly drawn length. The on flag is set
  // last, so Get cannot give null for a countdown that is on.
  if (!m_pTimer) m_pTimer = HX2DTimer::MakeOwned();
  if (!m_pTimer) return;
  m_pTimer->Run(fSeconds, fSeconds);
  m_bOn = true;
}

// Unlike SetTipToShow, this does not look at the tutorial setting.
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
  // A spirit countdown that has run out stays on, so HasEnded is what lets a new one start.
  if (m_SpiritTip.Get() && !m_SpiritTip.Get()->HasEnded()) return;
  m_SpiritTip.Start();
  PointTo("TIP_spirit");
}

void MGTips::SetShopObjectCleanable(const str& sObject, bool bCleanable) {
  if (bCleanable) {
    m_sCleanableShopObjects.insert(sObject);
    // Erasing an unknown name returns 0 and leaves the waiting tip untouched.
    return;
  }
  // The last one cleaned: a shop tip still waiting has nothing left to say.
  if (m_sCleanableShopObjects.erase(sObject) != 0 && m_sCleanableShopObjects.empty() && m_sTipToShow == kShopTip) {
    m_sTipToShow.clear();
  }
}

bool MGTips::MayShow(const str& sTip) const { return sTip != kShopTip || !m_sCleanableShopObjects.empty(); }

void MGTips::Update(float fDt) {
  UpdateIdleTip(fDt);
  UpdateShopTip(fDt);
  if (HX2DTimer* pSpirit = m_SpiritTip.Get()) HX2D_REPORT(pSpirit->Update( fDt ));
}

void MGTips::UpdateIdleTip(float fDt) {
  bool bIdle = false;
  bool bUntrained = false;
  // Read in place, in id order: nothing here registers or deletes.
  const auto itClass = HX2DObjectManager::m_mIDMap.find(Class::MG_CHARACTER_BRAIN);
  if (itClass != HX2DObjectManager::m_mIDMap.end()) {
    for (const auto& entry : itClass->second) {
      const auto* pBrain = dynamic_cast<const MGCharacterBrain*>(entry.second);
      // A brain with a current quest element, one still to load, or a spirit to attack counts as
      // busy.
      if (!pBrain || pBrain->GetCurrentQuestElement() || pBrain->GetQuestElementToLoad() ||
          pBrain->IsAttackingSpirit()) {
        continue;
      }
      bIdle = true;
      const auto* pCharacter = dynamic_cast<const MGCharacter*>(pBrain->GetOwner());
      if (pCharacter && !pCharacter->AreAllCompetencesMastered()) {
        bUntrained = true;
        // Both flags are now true, so further brains cannot change the outcome.
        break;
      }
    }
  }
  if (!bIdle) {
    m_IdleTip.Stop();
    return;
  }
  if (!m_IdleTip.Get()) m_IdleTip.Start();
  HX2DTimer* pTimer = m_IdleTip.Get();
  if (!pTimer) return;
  HX2D_REPORT(pTimer->Update( fDt ));
  if (!pTimer->HasEnded()) return;
  // Stopped before the shop check, so the next update with someone idle draws a fresh delay even
  // if no tip was set.
  m_IdleTip.Stop();
  if (m_sTipToShow == kShopTip) return;
  const char* sCandidates[3] = {"TIP_work", nullptr, nullptr};
  int iCount = 1;
  if (bUntrained) sCandidates[iCount++] = "TIP_train";
  if (MGFoodStocks* pStocks = MGFoodStocks::GetInstance()) {
    if (!pStocks->IsFoodStockFull()) sCandidates[iCount++] = "TIP_recolt";
  }
  // With an untrained idle villager and food stocks not full, iCount is 3 and the index is drawn
  // from 0 to 2; unfilled null slots stay out of range.
  PointTo(sCandidates[MGRandom::Range(0, iCount - 1)]);
}

void MGTips::UpdateShopTip(float fDt) {
  if (m_sCleanableShopObjects.empty()) {
    m_ShopTip.Stop();
    return;
  }
  if (!m_ShopTip.Get()) m_ShopTip.Start();
  HX2DTimer* pTimer = m_ShopTip.Get();
  if (!pTimer) return;
  HX2D_REPORT(pTimer->Update( fDt ));
  if (!pTimer->HasEnded()) return;
  m_ShopTip.Stop();
  PointTo(kShopTip);
  Highlight(kShopButton);
}
