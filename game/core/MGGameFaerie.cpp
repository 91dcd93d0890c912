// The game's faerie balance as the program changes it.
#include <algorithm>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "game/core/MGGame.h"

void MGGame::AddFeerie(const float& fAmount) {
  if (!std::isfinite(fAmount)) {
    HX2D_WARNING("A faerie amount that is not a number was refused");
    return;
  }
  m_dCumulatedFaerie = std::max(0.0, m_dCumulatedFaerie + fAmount);
  m_dFaerie = std::min(99999.0, std::max(0.0, m_dFaerie + fAmount));
  // The tome's highlight once a knowledge node is affordable, and the tutorial step fed by faerie gains, come with
  // the knowledge trees and the tutorial.
}
