#ifndef SDK_CORE_TANIMTASK_H
#define SDK_CORE_TANIMTASK_H

#include <cstdint>

class TPlatform;

// Work the platform runs on the game thread at a fixed period, once adopted (TPlatform::AdoptTask). The
// platform never owns a task: whoever made it deletes it, and a task that is deleted while adopted takes itself
// off the platform first.
class TAnimTask {
 public:
  TAnimTask();
  virtual ~TAnimTask();
  TAnimTask(const TAnimTask&) = delete;
  TAnimTask& operator=(const TAnimTask&) = delete;

  // One step; false ends the task (the platform lets go of it).
  virtual bool Animate() = 0;

  // Runs every uDelayMs milliseconds (at most once a frame: on average at its period, each run due one period
  // after the last was due); bRepeat false runs it once; bStartNow runs the first step at the next frame rather than
  // one period later; bPaused holds it until SetPaused(false). Called again, even from the task's own step, it
  // counts the period from now.
  void SetDelay(uint32_t uDelayMs, bool bRepeat, bool bStartNow, bool bPaused);
  uint32_t GetDelay() const { return m_uDelay; }
  void SetPaused(bool bPaused) { m_bPaused = bPaused; }
  bool IsPaused() const { return m_bPaused; }
  bool IsAdopted() const { return m_pPlatform != nullptr; }
  // The platform's timer (0 when no platform runs).
  static uint32_t GetTime();

 private:
  friend class TPlatform;
  TPlatform* m_pPlatform = nullptr;
  uint32_t m_uDelay = 16;
  uint32_t m_uNextRun = 0;
  bool m_bRepeat = true;
  bool m_bStartNow = true;
  bool m_bPaused = false;
};

#endif // SDK_CORE_TANIMTASK_H
