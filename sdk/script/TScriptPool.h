#ifndef SDK_SCRIPT_TSCRIPTPOOL_H
#define SDK_SCRIPT_TSCRIPTPOOL_H

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"

// Many small scripts in one Lua state: each TScript the pool makes runs on a thread of its own whose globals are a
// table of its own, so that no script sees or changes another's globals, and a script costs a thread and a table
// instead of a whole state with its libraries. The animation scripts of the sprites run here (a village plays
// over a thousand at once).
//
// What each script gets is what a state of its own would give it (docs/script-sandbox.md):
// - the sandboxed libraries: a name the script has not set is read from the state's own globals and kept in the
//   script's; the libraries are read-only views that every script shares (no script can change math or string
//   for the others, nor the strings' methods), while a script may replace a library name in its own globals; _G
//   is the script's globals table, which looks like a plain table to the script (it may give it a metatable of
//   its own: every library name is then put there at once);
// - the memory cap, counted for that script alone (every block is charged to the script that made it);
// - the instruction budget, per call the program makes into it, as for any call;
// - an error stops that script's call only.
// Script files run through TScript::RunScript are compiled once per pool and text: every script running
// "anim/anim_loop.lua" shares its code. A file changed on disk is read and compiled again at its first run after
// the pool next looks: a file is looked at (a stat) at most once per file check period, and at once after the
// folders changed or RecheckFiles, so that an animation start costs no system call.
class TScriptPool : public std::enable_shared_from_this<TScriptPool> {
 public:
  // A pool whose state could not be made answers scripts that run nothing (their state is null).
  static std::shared_ptr<TScriptPool> Create();
  ~TScriptPool();
  TScriptPool(const TScriptPool&) = delete;
  TScriptPool& operator=(const TScriptPool&) = delete;

  // A new script with empty globals. It keeps the pool alive while it lives.
  std::unique_ptr<TScript> NewScript();

  // The pool's own thread (the scripts' threads are its coroutines).
  lua_State* GetState() const { return m_pState; }
  // Every byte the state holds: the scripts', the shared code's and the libraries'.
  size_t GetMemoryUsed() const;
  int GetScriptCount() const { return m_iScripts; }
  // The script files read so far (a file unchanged since its last run is not read again), and the times a kept
  // file was looked at to see whether it changed.
  uint64_t GetFileReadCount() const { return m_uFileReads; }
  uint64_t GetFileCheckCount() const { return m_uFileChecks; }
  // How long a file's code is run without looking at the file again (0: at every run).
  static constexpr uint32_t kFileCheckPeriodMs = 2000;
  void SetFileCheckPeriod(uint32_t uMs) { m_uCheckPeriodMs = uMs; }
  // Every kept file is looked at again at its next run, whatever the period.
  void RecheckFiles();

  // A file whose code, as it stands, only calls one global function, each time with one table built of constants
  // (a particle script's Emitter{...} calls; the code is read when it is compiled, before anything runs it). Run in
  // a script whose function of that name is one of the program's, such code runs nothing a script could hook, sets
  // no global, and makes the same calls with equal tables at every run.
  struct ConstantCalls {
    // Tells this code apart from any compiled before under the same name.
    uint32_t m_uSerial = 0;
    // The instructions a run of it runs (its code has no jump: each runs once).
    long long m_iInstructions = 0;
  };
  // Whether path's code is such calls of sFunction (or calls nothing). The file is looked at as a run would look at
  // it (at most once per check period); a file not run yet, changed since its last run, or whose code does more
  // answers false, and is left for its next run to read, compile and report on.
  bool FindConstantCalls(const str& path, const str& sFunction, ConstantCalls* pOut);
  // The code the last file run by a script of this pool was (its serial: 0 when it could not be read or compiled),
  // for telling what a run that just ended came from.
  uint32_t GetLastRunSerial() const { return m_uLastRunSerial; }
  // Whether a new script could, now, run code that makes it hold uBytes and costs iInstructions without meeting the
  // sandbox's limits: the running call's budget, what is left of it, and the memory caps. What the program does in
  // a script's stead (a run it knows the outcome of) is done only then, so that the limits stay as they were.
  bool HasRoomForRun(size_t uBytes, long long iInstructions) const;
  // Charges the running call with the instructions of a run done in its stead (after HasRoomForRun).
  void CountRun(long long iInstructions);

  // What a file does when all its code does is give globals constant values and functions (an animation's
  // script: gDelay = 67, function DoAnim() ... end), read from its compiled code: the last value each name gets.
  struct GlobalValue {
    str m_sName;
    int m_iType = 0;  // LUA_TNUMBER, LUA_TBOOLEAN, LUA_TSTRING or LUA_TFUNCTION (one of the file's functions)
    double m_dNumber = 0.0;
    str m_sString;
  };

 private:
  friend class TScript;
  TScriptPool();

  // TScript's side of a pooled script. iValuesRef is the script's hold on the functions the files it ran made
  // (made at the first run that needs it, let go by Release).
  bool RunFile(lua_State* L, const str& path, int& iValuesRef, uint32_t uAccount);
  void Release(lua_State* L, int iThreadRef, uint32_t uAccount, int iValuesRef);

  // A file's compiled code, with what tells whether the file has changed since: the text is read again only when
  // the file may have changed (an animation restarts its script often, and reading the file each time costs
  // allocations in a frame that otherwise makes none), and compiled again only when the text differs.
  struct Chunk {
    str m_sText;
    TFile::Version m_Version;
    int m_iRef = -2;  // LUA_NOREF
    std::chrono::steady_clock::time_point m_tChecked;
    // Told apart from the code compiled before under the same name.
    uint32_t m_uSerial = 0;
    // Whether the code only sets the globals below.
    bool m_bOnlySetsGlobals = false;
    std::vector<GlobalValue> m_vValues;
    // Whether the code only calls m_sCallee with tables of constants (see ConstantCalls), and its length.
    bool m_bConstantCalls = false;
    str m_sCallee;
    long long m_iInstructions = 0;
    // A look found the file changed: its next run reads it again.
    bool m_bChanged = false;
  };
  // Runs the chunk again in a script that ran it before, without running its code: its globals get the values
  // that run gave them, its functions the very ones it made (a run would make them anew, a block each, at every
  // animation a sprite starts). False, with nothing changed, when that would differ from running the code: the
  // script has no such functions, changed one's globals, or has globals a plain assignment would not reach.
  bool SetGlobalsAgain(lua_State* L, const Chunk& chunk, int iValuesRef) const;
  // Keeps the functions the chunk's run just made for the next time.
  void KeepFunctions(lua_State* L, const Chunk& chunk, int& iValuesRef, uint32_t uAccount) const;
  static int KeepFunctionsProtected(lua_State* L);

  // Whether the chunk's file must be looked at before the chunk runs again.
  bool IsCheckDue(const Chunk& chunk, std::chrono::steady_clock::time_point tNow) const;
  // Whether the chunk is the file's code as it stands, looking at the file when a look is due.
  bool IsUpToDate(Chunk& chunk, std::chrono::steady_clock::time_point tNow);
  // Compiles text (taken) as path's code into it, made when it is the map's end.
  bool Compile(const str& path, str& text, std::map<str, Chunk>::iterator& it);

  lua_State* m_pState = nullptr;
  int m_iEnvMetatableRef = -2;
  int m_iEmptyEnvRef = -2;
  // KeepFunctionsProtected, made once with the pool: lua_cpcall would make a function at every keeping.
  int m_iKeepFunctionsRef = -2;
  int m_iScripts = 0;
  uint64_t m_uFileReads = 0;
  uint64_t m_uFileChecks = 0;
  uint32_t m_uCompiles = 0;
  uint32_t m_uLastRunSerial = 0;
  uint32_t m_uCheckPeriodMs = kFileCheckPeriodMs;
  std::map<str, Chunk> m_mChunks;
};

#endif // SDK_SCRIPT_TSCRIPTPOOL_H
