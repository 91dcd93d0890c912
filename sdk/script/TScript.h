#ifndef SDK_SCRIPT_TSCRIPT_H
#define SDK_SCRIPT_TSCRIPT_H

#include <cstdint>
#include <lua5.1/lua.hpp>
#include <memory>
#include <string_view>

#include "sdk/core/Types.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"

class TScriptPool;

// A Lua state and the operations the program runs on it. Every run goes through lua_pcall with a traceback
// and reports failures to lw::SetScriptErrorSink; no Lua error ever reaches the caller as an exception or an
// abort. Every operation leaves the stack as it found it, except RunFunction (its results) and PopNumber.
// A script of a TScriptPool works the same way on a thread of the pool's state with globals of its own.
class TScript {
public:
  // Owns a new state with the sandboxed libraries (see lw::OpenSandboxLibs).
  TScript();
  // Works on a state owned elsewhere (a binding handed a lua_State*): nothing is opened, and the destructor
  // neither closes the state nor flushes deferred tables.
  explicit TScript(lua_State* L);
  // An owning script flushes the deferred tables, empties every wrapper still on its state, then closes it.
  virtual ~TScript();
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // The state, or for a pooled script its thread (whose globals are the script's).
  lua_State* GetState() const { return m_pState; }

  // What the script holds in memory and may hold: its own state's, or its share of its pool's.
  size_t GetMemoryUsed() const;
  size_t GetMemoryMax() const;
  void SetMemoryMax(size_t iBytes);

  // Runs a script file found by the game's path rules (data folder or "user:"). False when it is missing,
  // precompiled, does not compile or fails while running.
  bool RunScript(const str& path);
  // Runs text as a chunk at once: the first iLen bytes (-1: all of it). False on a compile or run error.
  // With iResults > 0 the chunk's first iResults results stay on the stack on success (the caller pops them).
  bool DoLuaString(const str& text, int iLen = -1, int iResults = 0);
  // Calls the function pushed below its nArgs arguments. 0 on success, with nResults results left on the stack;
  // non-zero on failure (a nil function included), with the function and its arguments popped and nothing left.
  int RunFunction(int nArgs, int nResults);

  // A global's value; the default when it is missing or of another type (a numeric string reads as a number,
  // a number as its text).
  // By view: the game reads its tuning numbers every frame under literal names, which need no string made.
  double GetGlobalNumber(std::string_view name, double def = 0);
  str GetGlobalString(const str& name, const str& def = "");
  // A new table on the global, owned by the caller; null when the global is not a table.
  TLuaTable* GetGlobalTable(const str& name);
  void SetGlobalNumber(const str& name, double value);
  void SetGlobalString(const str& name, const str& value);
  bool IsGlobalFunction(const str& name);
  // Reads the value on top as a number (0 when it is not one) and pops it; 0 on an empty stack.
  double PopNumber();

private:
  friend class TScriptPool;
  TScript(std::shared_ptr<TScriptPool> pPool, lua_State* pThread, int iThreadRef, uint32_t uAccount);

  // Pushes the global's value (nil on a metamethod error).
  void PushGlobal(std::string_view name);
  void SetGlobalFromTop(const str& name);

  lua_State* m_pState = nullptr;
  bool m_bOwned = false;
  // A pooled script: its pool, the registry's hold on its thread, and the memory account it is charged to.
  std::shared_ptr<TScriptPool> m_pPool;
  int m_iThreadRef = LUA_NOREF;
  uint32_t m_uAccount = 0;
  // The functions the files the script ran made, kept so that running one again need not make them anew.
  int m_iValuesRef = LUA_NOREF;
};

// A script file compiled but not run, to find syntax errors before anything starts.
class TScriptCode {
public:
  // Reads path (when it does not start with folder + "/", it is taken as a name inside folder) and compiles it.
  // Null on failure, with *pErrorText (when given) set to the reason: Lua's message for a syntax error, or why the
  // file could not be read. *pErrorText is emptied on success. Nothing is reported to the error sink: the caller
  // logs the text. The result is released with Release() or delete.
  static TScriptCode* Get(const str& path, const str& folder, str* pErrorText);
  ~TScriptCode() = default;
  void Release() { delete this; }

  const str& GetPath() const { return m_sPath; }
  const str& GetText() const { return m_sText; }

private:
  TScriptCode() = default;
  str m_sPath;
  str m_sText;
};

#endif // SDK_SCRIPT_TSCRIPT_H
