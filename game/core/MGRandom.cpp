/*
 * Draws from two separate generators: Index uses the shared g_pRandom, Range and Float the one
 * held by Services.
 */
#include "game/core/MGRandom.h"

#include <utility>

#include "engine/core/HX2DRandomGenerator.h"
#include "sdk/core/TRandom.h"

int MGRandom::Index(int iCount) {
  if (iCount <= 0) return -1;
  // Without a generator, the first index is answered.
  return g_pRandom ? g_pRandom->RandRange(0, iCount - 1) : 0;
}

TRandom& MGRandom::Services() {
  static TRandom s_Services;
  return s_Services;
}

int MGRandom::Range(int iLow, int iHigh) {
  if (iHigh < iLow) std::swap(iLow, iHigh);
  return Services().RandRange(iLow, iHigh);
}

float MGRandom::Float() { return Services().RandFloat(); }
