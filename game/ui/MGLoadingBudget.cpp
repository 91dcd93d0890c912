/*
 * Rations one frame's loading work with the clock reading taken at construction and two flags: one
 * for work already run, one for a share given up.
 */
#include "game/ui/MGLoadingBudget.h"

#include "sdk/core/TPlatform.h"

MGLoadingBudget::MGLoadingBudget(TPlatform* pPlatform, uint32_t uShareMs)
    : m_pPlatform(pPlatform), m_uStart(pPlatform ? pPlatform->Timer() : 0), m_uShareMs(uShareMs) {}

bool MGLoadingBudget::HasTimeLeft() const {
  return !m_pPlatform || (!m_bSpent && m_pPlatform->Timer() - m_uStart < m_uShareMs);
}

bool MGLoadingBudget::MayBegin() {
  if (!m_pPlatform) return true;
  if (m_bSpent || (m_bWorked && !HasTimeLeft())) return false;
  m_bWorked = true;
  return true;
}

bool MGLoadingBudget::MayBeginLong() {
  if (!m_pPlatform) return true;
  if (m_bSpent || m_bWorked) {
    // Refusing the long piece also ends the share, so short pieces cannot keep delaying it.
    m_bSpent = true;
    return false;
  }
  m_bWorked = true;
  return true;
}

bool MGLoadingBudget::NextStep() {
  m_bWorked = true;
  return m_pPlatform && HasTimeLeft();
}

std::function<bool()> MGLoadingBudget::TimeLeftTest() const {
  if (!m_pPlatform) return {};
  // The function holds this object's address, so the budget must outlive it.
  return [this] { return HasTimeLeft(); };
}
