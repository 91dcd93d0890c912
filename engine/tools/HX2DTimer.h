#ifndef ENGINE_TOOLS_HX2DTIMER_H
#define ENGINE_TOOLS_HX2DTIMER_H

#include <cmath>
#include <memory>

#include "engine/core/HX2DObject.h"

// A timer's loaded and saved fields.
struct HX2DTimerData {
  bool m_bPaused = false;
  float m_fLength = 0.f;    // seconds
  float m_fTimeLeft = 0.f;  // seconds
  str m_sEndCallback;       // global Lua function called once when the time left reaches 0
};

class HX2DTimerDesc : public HX2DObjectDesc, public HX2DTimerData {};

// A countdown in seconds that calls a named Lua function once when it reaches zero. Registered timers
// (class Class::HX2D_TIMER) are updated first in every frame; owned timers are updated by their owner.
class HX2DTimer : public HX2DObject, protected HX2DTimerData {
 public:
  HX2DTimer() = default;

  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override;
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override;
  // Counts fDt milliseconds down; in the frame the time left reaches 0, calls the end callback (no argument,
  // boolean result: false is ERROR_SCRIPT). A paused or finished timer does nothing. A callback that names no
  // function of the scripts (any more) is a warning, and the timer ends without it, forgetting it.
  ErrorCodeID Update(float fDt) override;
  // Away-time step: counts down like Update but never calls anything; a timer that runs out stops at 0.001
  // so that the first real frame ends it and calls the callback.
  ErrorCodeID Simulate(float fDt) override;
  ErrorCodeID Save(HX2DFile* pFile) override;

  // Starts counting fSeconds again, unpaused, with a new end callback.
  // A length a timer can run out: a negative or non-finite one would never end.
  static float RunnableSeconds(float fSeconds) { return std::isfinite(fSeconds) && fSeconds > 0.f ? fSeconds : 0.f; }
  void MakeRunnable() {
    m_fLength = RunnableSeconds(m_fLength);
    m_fTimeLeft = RunnableSeconds(m_fTimeLeft);
  }
  void Restart(const float& fSeconds, str sEndCallback);
  // Counts again, unpaused, from fTimeLeft of fLength seconds (what could never run out counts 0); the end
  // callback stays.
  void Run(float fLength, float fTimeLeft) {
    m_bPaused = false;
    m_fLength = RunnableSeconds(fLength);
    m_fTimeLeft = RunnableSeconds(fTimeLeft);
  }
  // A timer for an owner that updates it itself (never registered), named as Create requires, without callback
  // and paused at 0 until it is Run; null, reported, when it cannot be made.
  static std::unique_ptr<HX2DTimer> MakeOwned();
  // Back to its full length, paused.
  void Reset() {
    m_bPaused = true;
    m_fTimeLeft = m_fLength;
  }
  bool HasEnded() const { return m_fTimeLeft == 0.f; }

  bool IsPaused() const { return m_bPaused; }
  void SetPaused(bool bPaused) { m_bPaused = bPaused; }
  float GetLength() const { return m_fLength; }
  float GetTimeLeft() const { return m_fTimeLeft; }
  const str& GetEndCallback() const { return m_sEndCallback; }

  // Reads "paused" (default true), "length" (0), "timeleft" (the length) and "callback_end" (""). Never fails;
  // "name" and "id" are HX2DObject::LoadFromLua's.
  static ErrorCodeID LoadFromLua(TLuaTable* pTable, HX2DTimerDesc* pDesc);
  // Gives the description a free timer name and id: Create refuses a nameless object, even an owned timer that is
  // never registered.
  static void NameDesc(HX2DTimerDesc* pDesc);

 private:
  // Subtracts fDt milliseconds; true when the timer was running.
  bool CountDown(float fDt);
};

#endif // ENGINE_TOOLS_HX2DTIMER_H
