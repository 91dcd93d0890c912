/*
 * Holds the shared generator: a repeated init frees the old one, so copies of g_pRandom go stale.
 */
#include "engine/core/HX2DRandomGenerator.h"

#include <ctime>

#include "sdk/core/TRandom.h"

TRandom* g_pRandom = nullptr;

void InitRandomGenerator() {
  delete g_pRandom;
  g_pRandom = new TRandom();
  g_pRandom->Seed(static_cast<uint32_t>(std::time(nullptr)));
}

void ReleaseRandomGenerator() {
  delete g_pRandom;
  g_pRandom = nullptr;
}
