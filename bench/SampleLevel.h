#ifndef BENCH_SAMPLELEVEL_H
#define BENCH_SAMPLELEVEL_H

#include <array>
#include <memory>

#include "sdk/core/Types.h"

class TPlatform;
class TScript;
class TWindowManager;
namespace lw {
class HeadlessBackend;
}

namespace bench {

const int kLevelStages = 8;  // 7 down to 0; 0 is play

// The program around a game: a headless platform whose clock the bench moves, the window manager and its script
// with every global of the start-up, the engine singletons, the settings, the pointer, and a player profile
// starting a new game. Made once for the whole bench program (Program()), in a scratch player folder.
class SampleProgram {
 public:
  SampleProgram();
  ~SampleProgram();
  SampleProgram(const SampleProgram&) = delete;
  SampleProgram& operator=(const SampleProgram&) = delete;

  lw::HeadlessBackend* Backend() const { return m_pBackend; }
  TScript* Script() const;
  const str& LastScriptError() const { return m_sLastScriptError; }

 private:
  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
  std::unique_ptr<TWindowManager> m_pWindowManager;
  str m_sLastScriptError;
};

SampleProgram& Program();

// One loading of the sample level into a new game object, through every stage the game window runs, each stage's
// time added to times (seconds): 7 prepares the game, 6 runs the files directly in package/ then package/main.lua
// and builds the spatial index over the tiles, 5 the level design, 4 the quests, 3 the new game's record, 2 starts
// the play (no time-away simulation in this level), 1 the first rendering list. "" when the level came out whole,
// else what went wrong. The game object stays for the caller to play or delete (MGGame::DestroyInstance).
str LoadSampleLevel(std::array<double, kLevelStages>& times);

} // namespace bench

#endif // BENCH_SAMPLELEVEL_H
