// The tips the game points to, and the random event that may have come while the player was away.
#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/core/MGRandom.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/play/MGTips.h"

void MGGame::SetTipToShow(str sTip) { m_pGameTips->SetTipToShow(sTip); }

float MGGame::EventChanceAfterLoading(float fMinPercent, float fMaxPercent, double dTimeToMax, double dTimeAway) {
  if (!(dTimeToMax > 0.0)) return fMaxPercent;
  const float fChance = static_cast<float>((fMaxPercent - fMinPercent) / dTimeToMax * dTimeAway + fMinPercent);
  // A chance that is no number (a tuning gone wrong) never picks.
  if (std::isnan(fChance)) return 0.f;
  return std::min(fChance, fMaxPercent);
}

int MGGame::EventTriggerAfterLoading() {
  if (!m_pEventManager) return 0;
  const float fChance = EventChanceAfterLoading(m_pTuning->m_fMinPercentEventAfterLoading,
                                                m_pTuning->m_fMaxPercentEventAfterLoading,
                                                m_pTuning->m_dTimeToMaxPercentEvent, m_dTimeAway);
  // Strictly greater: a chance of 0 never picks.
  if (fChance > MGRandom::Float() * 100.f) HX2D_REPORT(m_pEventManager->TriggerEvent(true));
  return 0;
}
