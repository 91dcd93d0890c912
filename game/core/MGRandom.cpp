#include "game/core/MGRandom.h"

#include "engine/core/HX2DRandomGenerator.h"
#include "sdk/core/TRandom.h"

int MGRandom::Index(int iCount) {
  if (iCount <= 0) return -1;
  return g_pRandom ? g_pRandom->RandRange(0, iCount - 1) : 0;
}
