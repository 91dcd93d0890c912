#ifndef ENGINE_FX_HX2DFXANIMTASK_H
#define ENGINE_FX_HX2DFXANIMTASK_H

#include <cstdint>

#include "engine/core/HX2DSingleton.h"
#include "sdk/core/TAnimTask.h"

// The effects' animation task: every 16 ms it records the platform's timer. Effects themselves advance in the
// effect manager's update, with the frame time.
class HX2DFxAnimTask : public TAnimTask, public HX2DSingleton<HX2DFxAnimTask> {
 public:
  HX2DFxAnimTask() : m_uLastTime(TAnimTask::GetTime()) {}
  bool Animate() override;
  uint32_t GetLastTime() const { return m_uLastTime; }

 private:
  uint32_t m_uLastTime;
};

#endif // ENGINE_FX_HX2DFXANIMTASK_H
