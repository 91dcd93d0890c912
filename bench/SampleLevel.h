#ifndef BENCH_SAMPLELEVEL_H
#define BENCH_SAMPLELEVEL_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <lua5.1/lua.hpp>

#include "sdk/core/Types.h"
#include "sdk/script/LuaLimits.h"

class MGBottomHUD;
class MGStaticObject;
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
  // Moves the clock uMs on in the platform's frames of 16 ms, each doing what the program's frame does besides the
  // game's tasks and the drawing: the sounds that ended are told, and the sprites' animations move on. A game
  // updated without them never hears a sound end nor sees an animation end: its talks never finish and its
  // villagers stand in their first pictures.
  void RunPlatformFrames(uint32_t uMs);
  const str& LastScriptError() const { return m_sLastScriptError; }

 private:
  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
  std::unique_ptr<TWindowManager> m_pWindowManager;
  str m_sLastScriptError;
};

SampleProgram& Program();

// The CPU time the calling thread has spent, in microseconds: beside the wall clock, what a frame cost when the
// machine is shared and the thread waits for a core.
double ThreadMicroseconds();

// The value under which fShare of v lies (0.5 the median, 1 the largest); 0 for none.
double Percentile(std::vector<double> v, double fShare);

// One loading of the sample level into a new game object, through every stage the game window runs, each stage's
// time added to times (seconds): 7 prepares the game, 6 runs the files directly in package/ then package/main.lua
// and builds the spatial index over the tiles, 5 the level design, 4 the quests, 3 the new game's record, 2 starts
// the play (no time-away simulation in this level), 1 the first rendering list. "" when the level came out whole,
// else what went wrong. The game object stays for the caller to play or delete (MGGame::DestroyInstance).
str LoadSampleLevel(std::array<double, kLevelStages>& times);
// The same, its stages' times left out.
str LoadSampleLevel();

// Ends a bench that could not set its scene up: the game object deleted, the reason given. Returns false, for the
// caller to return.
bool SkipLevel(benchmark::State& state, const str& sWhy);

// The four kinds of villagers, taken in turn.
extern const char* const kVillagerKinds[4];

// Villagers up to iVillagers, named "Bench_<n>", spread over the village green on the walkable ground (as a
// villager put down there stands: idle villagers walk over to chat), of the four kinds in turn and with one level
// here and there so that their pets differ. False when one could not be made or the count is not reached. They are
// made through pScript, the program's script (null: Program()'s).
bool AddVillagersOnTheGreen(int iVillagers, TScript* pScript = nullptr);
// The script line that makes the i-th of them, as a level's "config/init.cfg" would hold it (the sample level
// loaded: its paths place the villager).
str VillagerOnTheGreen(int i);

// The game's own layout (scripts/game.lua) opened over the loaded level as the game screen opens it, the game
// window itself left out (the bench holds the game): the bottom HUD it opened, null when it did not open.
MGBottomHUD* OpenTheGameLayout();

// Every villager leaves (its pet and brain with it).
void RemoveVillagers();

// The game's draws (the world's, and its services': events and tips) and the effects' start again from the benches'
// seed (BW_BENCH_SEED, else a fixed one), so that every run plays the same village: the world draws from the date
// otherwise, and the update of two villages of 254 can differ twofold. Two benches paired call it at the same point,
// just before they grow their village (BM_VillageLifeFrame and BM_VillageWholeTick), so that the villagers they add
// are made on the same draws.
void SeedTheDraws();

// The jobs "Bench_0" onwards are given, as a level script gives them (ForceQuestElement), one villager after
// another, each of the sample's elements up to what it takes (18 villagers in all); the others stay idle. False
// when a job was refused. Given through pScript, as above.
bool GiveJobs(int iVillagers, TScript* pScript = nullptr);

// Counts the blocks a script state makes or grows (its own count, so that nothing about the state changes while
// it is counted) from Start to Stop; the state must be one the game made (a lua_State of any of its threads).
class ScriptAllocationCounter {
 public:
  void Start(lua_State* L);
  void Stop();
  unsigned long long Count() const;

 private:
  const lw::LuaLimits* m_pLimits = nullptr;
  unsigned long long m_uStart = 0;
  unsigned long long m_uStop = 0;
};

// The state the sprites' animation scripts run in (null when no animated object is there to ask).
lua_State* AnimationScriptsState();

// iCount still decor objects in view, built as the level builds its decor (MGStaticObject::Create: the picture,
// its layer, the quadtree, the background's root sprite), over three layers and three pictures, spread over the
// view's left iWidth pixels. An object class holds 254 objects, more than the game ever has of one kind: these take
// ids in classes of their own, which the game does not use. sWhy says what failed (the objects built so far kept).
std::vector<std::unique_ptr<MGStaticObject>> AddDecor(const TRect& view, int iWidth, int iCount, str& sWhy);

} // namespace bench

#endif // BENCH_SAMPLELEVEL_H
