#ifndef GAME_UI_MGCOUNTDOWN_H
#define GAME_UI_MGCOUNTDOWN_H

#include <cmath>
#include <cstdint>

#include "sdk/core/TAnimTask.h"

// The slides and pauses of the interface windows: a countdown in seconds that a window advances from its own
// animation tick. It is a plain value (no object of the world, no callback): starting one allocates nothing, and a
// window that has none running is simply not counting. A length that is not a finite positive number counts 0, so
// such a slide ends on its first tick instead of never.
class MGCountdown {
 public:
  void Start(float fSeconds) {
    m_fLength = std::isfinite(fSeconds) && fSeconds > 0.f ? fSeconds : 0.f;
    m_fLeft = m_fLength;
    m_bRunning = true;
  }
  void Stop() { m_bRunning = false; }
  bool IsRunning() const { return m_bRunning; }
  // Counts fDtMs milliseconds down, never below 0.
  void Advance(float fDtMs) {
    if (!m_bRunning || !std::isfinite(fDtMs) || fDtMs <= 0.f) return;
    m_fLeft -= fDtMs * 0.001f;
    if (m_fLeft < 0.f) m_fLeft = 0.f;
  }
  bool HasEnded() const { return m_fLeft <= 0.f; }
  float GetTimeLeft() const { return m_fLeft; }
  // The share of the countdown still to run, 1 at its start and 0 at its end (0 for a countdown of no length).
  float GetFraction() const { return m_fLength > 0.f ? m_fLeft / m_fLength : 0.f; }

 private:
  float m_fLength = 0.f;
  float m_fLeft = 0.f;
  bool m_bRunning = false;
};

// The time between two animation ticks of a window, on the platform's clock: each window measures its own, so a
// window above that ticks it again while it is up does not make it run faster.
class MGTickClock {
 public:
  void Start() { m_uLast = TAnimTask::GetTime(); }
  // Milliseconds since the previous call (or Start).
  float Next() {
    uint32_t uNow = TAnimTask::GetTime();
    float fDt = static_cast<float>(uNow - m_uLast);
    m_uLast = uNow;
    return fDt;
  }

 private:
  uint32_t m_uLast = 0;
};

#endif // GAME_UI_MGCOUNTDOWN_H
