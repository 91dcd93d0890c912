/*
 * Reads a number global from the game's script and limits it to ±3.0e38, so the cast to float
 * cannot overflow.
 */
#include "game/core/MGScriptNumbers.h"

#include <cmath>

#include "game/core/MGGameScript.h"
#include "sdk/script/TScript.h"

float MGScriptNumbers::Get(const str& sName) {
  TScript* pScript = GameScript();
  const double d = pScript ? pScript->GetGlobalNumber(sName, 0.0) : 0.0;
  if (!std::isfinite(d)) return 0.f;
  return static_cast<float>(std::fmax(std::fmin(d, 3.0e38), -3.0e38));
}
