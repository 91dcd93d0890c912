#include "game/core/MGScriptNumbers.h"

#include <cmath>

#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

float MGScriptNumbers::Get(const str& sName) {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  const double d = pScript ? pScript->GetGlobalNumber(sName, 0.0) : 0.0;
  if (!std::isfinite(d)) return 0.f;
  return static_cast<float>(std::fmax(std::fmin(d, 3.0e38), -3.0e38));
}
