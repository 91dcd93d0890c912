/*
 * Appends named steady-clock readings to one process-wide list, which is handed back in the order
 * of the marks.
 */
#include "game/app/MGStartUpPhases.h"

#include <chrono>
#include <cstdlib>

const char* const kStartUpPhasesVariable = "BW_START_UP_PHASES";

namespace {

std::vector<MGStartUpPhase>& Phases() {
  static std::vector<MGStartUpPhase> s_vPhases;
  return s_vPhases;
}

} // namespace

void MGMarkStartUpPhase(const char* sName) {
  // The environment is read once, at the first mark; setting the variable later changes nothing.
  static const bool s_bWanted = std::getenv(kStartUpPhasesVariable) != nullptr;
  if (!s_bWanted) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  Phases().push_back({sName, std::chrono::duration<double, std::milli>(now).count()});
}

const std::vector<MGStartUpPhase>& MGGetStartUpPhases() { return Phases(); }
