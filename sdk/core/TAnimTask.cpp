/*
 * Holds a task's timing for the platform's frame loop and unlists the task on deletion.
 */
#include "sdk/core/TAnimTask.h"

#include "sdk/core/TPlatform.h"

TAnimTask::TAnimTask() = default;

TAnimTask::~TAnimTask() {
  // RunTasks compares the list entry after Animate, so a step may delete its own task.
  if (m_pPlatform) m_pPlatform->OrphanTask(this);
}

void TAnimTask::SetDelay(uint32_t uDelayMs, bool bRepeat, bool bStartNow, bool bPaused) {
  m_uDelay = uDelayMs;
  m_bRepeat = bRepeat;
  m_bStartNow = bStartNow;
  m_bPaused = bPaused;
  // Before adoption there is no timer to count from; AdoptTask then sets the due time.
  if (m_pPlatform) m_uNextRun = m_pPlatform->Timer() + (bStartNow ? 0 : uDelayMs);
}

uint32_t TAnimTask::GetTime() {
  TPlatform* pPlatform = TPlatform::GetInstance();
  return pPlatform ? pPlatform->Timer() : 0;
}
