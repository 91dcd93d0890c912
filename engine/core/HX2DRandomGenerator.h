#ifndef ENGINE_CORE_HX2DRANDOMGENERATOR_H
#define ENGINE_CORE_HX2DRANDOMGENERATOR_H

class TRandom;

// The program's one random generator, seeded from the clock by InitRandomGenerator at start-up.
extern TRandom* g_pRandom;
void InitRandomGenerator();
void ReleaseRandomGenerator();

#endif // ENGINE_CORE_HX2DRANDOMGENERATOR_H
