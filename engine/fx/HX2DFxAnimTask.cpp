/*
 * Records the platform timer on each run; without a platform the last time stands.
 */
#include "engine/fx/HX2DFxAnimTask.h"

#include "sdk/core/TPlatform.h"

bool HX2DFxAnimTask::Animate() {
  if (TPlatform* pPlatform = TPlatform::GetInstance()) m_uLastTime = pPlatform->Timer();
  return true;
}
