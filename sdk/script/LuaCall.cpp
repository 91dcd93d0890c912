#include "sdk/script/LuaCall.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "sdk/core/TextCut.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/storage/TFile.h"

namespace lw {

namespace {

std::function<void(const str&)> g_fnErrorSink;
std::function<void(const str&)> g_fnDebugSink;
bool g_bInSink = false;

void WriteStderr(const str& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void Deliver(const std::function<void(const str&)>& fnSink, const str& text) {
  // A sink may run Lua (an error box goes through the command queue); if that fails too, the nested report
  // must not come back here, or one broken script would recurse without end.
  if (!fnSink || g_bInSink) {
    WriteStderr(text);
    return;
  }
  struct Reentry {
    Reentry() { g_bInSink = true; }
    ~Reentry() { g_bInSink = false; }
  } reentry;
  fnSink(text);
}

// Registry keys: the addresses of these are unique light userdata.
const char kMainThreadKey = 0;
const char kTracebackKey = 0;
const char kGetTableKey = 0;
const char kSetTableKey = 0;
const char kNextKey = 0;

// Pushes a C function kept in the registry under key, creating it once per Lua universe. Repeated calls then
// allocate nothing, which matters for getters called thousands of times while a level loads.
void PushCachedFunction(lua_State* L, const char* pKey, lua_CFunction fn) {
  lua_pushlightuserdata(L, const_cast<char*>(pKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isfunction(L, -1)) return;
  lua_pop(L, 1);
  lua_pushcfunction(L, fn);
  lua_pushlightuserdata(L, const_cast<char*>(pKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

int AbsIndex(lua_State* L, int idx) {
  return (idx < 0 && idx > LUA_REGISTRYINDEX) ? lua_gettop(L) + idx + 1 : idx;
}

// An error value as text, cut to what a report may hold: a script can raise a message of any length. The
// message the traceback handler made holds a cut message and the call stack after it: twice as much.
str MessageAt(lua_State* L, int idx, size_t iMax = kMaxReportedText) {
  if (lua_type(L, idx) == LUA_TSTRING) {
    size_t len = 0;
    const char* p = lua_tolstring(L, idx, &len);
    return CutCopy(p, len, iMax);
  }
  if (lua_type(L, idx) == LUA_TNUMBER) return LuaStringAt(L, idx, "");
  if (lua_isnil(L, idx)) return "nil";
  return Format("(error object is a %s value)", lua_typename(L, lua_type(L, idx)));
}

// Message handler: the message followed by the call stack. Written against the plain C API because the
// debug library is not opened in our states.
int Traceback(lua_State* L) {
  const int kFirstLevels = 12, kLastLevels = 10;
  str out = MessageAt(L, 1);
  out += "\nstack traceback:";
  lua_Debug ar;
  int level = 1;
  bool bFirstPart = true;
  while (lua_getstack(L, level++, &ar)) {
    if (level > kFirstLevels && bFirstPart) {
      // Skip to the last levels when the stack is deep (runaway recursion).
      if (!lua_getstack(L, level + kLastLevels, &ar)) {
        level--;
      } else {
        out += "\n\t...";
        while (lua_getstack(L, level + kLastLevels, &ar)) level++;
      }
      bFirstPart = false;
      continue;
    }
    lua_getinfo(L, "Snl", &ar);
    out += Format("\n\t%s:", ar.short_src);
    if (ar.currentline > 0) out += Format("%d:", ar.currentline);
    if (ar.namewhat && *ar.namewhat != '\0') {
      out += Format(" in function '%s'", ar.name ? ar.name : "?");
    } else if (*ar.what == 'm') {
      out += " in main chunk";
    } else if (*ar.what == 'C' || *ar.what == 't') {
      out += " ?";
    } else {
      out += Format(" in function <%s:%d>", ar.short_src, ar.linedefined);
    }
  }
  lua_pushlstring(L, out.data(), out.size());
  return 1;
}

int GetTableFn(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetTableFn(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

int NextFn(lua_State* L) {
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  lua_pushnil(L);
  return 2;
}

// lua_pcall for the small helpers below, counted as a call made from C++ (see LuaLimits). The scope ends
// before anything is reported, so an error sink running Lua starts with a budget of its own.
int ProtectedCall(lua_State* L, int nArgs, int nResults, int iHandler) {
  LuaLimits::CallScope scope(L);
  return lua_pcall(L, nArgs, nResults, iHandler);
}

bool IsPlainTable(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) return false;
  if (!lua_getmetatable(L, idx)) return true;
  lua_pop(L, 1);
  return false;
}

// Whether the table at idx (absolute) has a value of its own under the key at iKey: its metatable is then never
// asked, whether the key is read or written. Needs one free stack slot.
bool HoldsKey(lua_State* L, int idx, int iKey = -1) {
  if (!lua_istable(L, idx)) return false;
  lua_pushvalue(L, iKey);
  lua_rawget(L, idx);
  const bool bHeld = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return bHeld;
}

} // namespace

void SetScriptErrorSink(std::function<void(const str&)> fnSink) { g_fnErrorSink = std::move(fnSink); }

void ReportScriptError(const str& text) { Deliver(g_fnErrorSink, text); }

void SetScriptDebugSink(std::function<void(const str&)> fnSink) { g_fnDebugSink = std::move(fnSink); }

void ReportScriptDebug(const str& text) {
  if (g_fnDebugSink) Deliver(g_fnDebugSink, text);
  else ReportScriptError(text);
}

bool LuaLoadChunk(lua_State* L, const char* pData, size_t iLen, const char* sChunkName, str* pError) {
  if (!pData) iLen = 0;
  if (iLen >= 3 && static_cast<unsigned char>(pData[0]) == 0xEF && static_cast<unsigned char>(pData[1]) == 0xBB &&
      static_cast<unsigned char>(pData[2]) == 0xBF) {
    pData += 3;
    iLen -= 3;
  }
  const char* sName = sChunkName ? sChunkName : "?";
  if (iLen > 0 && pData[0] == LUA_SIGNATURE[0]) {
    if (pError) *pError = Format("%s: precompiled chunks are not accepted", sName);
    return false;
  }
  if (!lua_checkstack(L, 2)) {
    if (pError) *pError = Format("%s: Lua stack overflow", sName);
    return false;
  }
  int status = 0;
  {
    // Compiling is bounded by the memory cap like running (see LuaLimits).
    LuaLimits::CallScope scope(L);
    status = luaL_loadbuffer(L, iLen ? pData : "", iLen, sName);
  }
  if (status != 0) {
    if (pError) *pError = MessageAt(L, -1);
    lua_pop(L, 1);
    return false;
  }
  return true;
}

int LuaProtectedCall(lua_State* L, int nArgs, int nResults) {
  int top = lua_gettop(L);
  if (nArgs < 0 || nResults < LUA_MULTRET || top < nArgs + 1) {
    ReportScriptError(Format("bad Lua call: %d arguments and %d results asked with %d values on the stack", nArgs,
                             nResults, top));
    return -1;
  }
  int base = top - nArgs; // where the function is
  if (!lua_checkstack(L, 2 + (nResults > 0 ? nResults : 0))) {
    lua_settop(L, base - 1);
    ReportScriptError("Lua stack overflow");
    return LUA_ERRRUN;
  }
  PushCachedFunction(L, &kTracebackKey, Traceback);
  lua_insert(L, base);
  int status = ProtectedCall(L, nArgs, nResults, base);
  if (status != 0) {
    str msg = MessageAt(L, -1, 2 * kMaxReportedText);
    lua_settop(L, base - 1);
    const LuaLimits* pLimits = LuaLimits::Of(L);
    if (status == LUA_ERRMEM && pLimits) {
      msg += Format(" (a script may hold %zu MB)", pLimits->GetMemoryMaxFor(L) >> 20);
    }
    ReportScriptError(msg);
    return status;
  }
  lua_remove(L, base);
  return 0;
}

bool LuaRunChunk(lua_State* L, const char* pData, size_t iLen, const char* sChunkName, int nResults) {
  str error;
  if (!LuaLoadChunk(L, pData, iLen, sChunkName, &error)) {
    ReportScriptError(error);
    return false;
  }
  return LuaProtectedCall(L, 0, nResults) == 0;
}

bool LuaRunFile(lua_State* L, const str& path) {
  str text;
  if (!TFile::ReadAll(path, text)) {
    ReportScriptError(Format("cannot read script \"%s\"", path.c_str()));
    return false;
  }
  str chunkName = "@" + path;
  return LuaRunChunk(L, text.data(), text.size(), chunkName.c_str(), 0);
}

bool LuaSafeGetTable(lua_State* L, int idx) {
  idx = AbsIndex(L, idx);
  if (!lua_checkstack(L, 3)) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return false;
  }
  if (IsPlainTable(L, idx)) {
    lua_rawget(L, idx);
    return true;
  }
  // A key the table holds is read without its metatable, by Lua's own rule: no call to protect, no budget to open.
  if (HoldsKey(L, idx)) {
    lua_rawget(L, idx);
    return true;
  }
  PushCachedFunction(L, &kGetTableKey, GetTableFn); // key fn
  lua_insert(L, -2);                                 // fn key
  lua_pushvalue(L, idx);                             // fn key t
  lua_insert(L, -2);                                 // fn t key
  if (ProtectedCall(L, 2, 1, 0) != 0) {
    str msg = MessageAt(L, -1);
    lua_pop(L, 1);
    lua_pushnil(L);
    ReportScriptError("error reading a Lua value: " + msg);
    return false;
  }
  return true;
}

bool LuaSafeSetTable(lua_State* L, int idx) {
  idx = AbsIndex(L, idx);
  if (!lua_checkstack(L, 3)) {
    lua_pop(L, 2);
    return false;
  }
  if (IsPlainTable(L, idx)) {
    // rawset raises on a nil or NaN key; check those here so the fast path cannot throw.
    int keyType = lua_type(L, -2);
    if (keyType == LUA_TNIL || (keyType == LUA_TNUMBER && std::isnan(lua_tonumber(L, -2)))) {
      lua_pop(L, 2);
      ReportScriptError("error writing a Lua value: table index is nil or NaN");
      return false;
    }
    lua_rawset(L, idx);
    return true;
  }
  // A key the table holds is written without __newindex, by Lua's own rule, and takes no new memory: the animations
  // rewrite their sprites' gDelay and gNbFrames at every start.
  if (HoldsKey(L, idx, -2)) {
    lua_rawset(L, idx);
    return true;
  }
  PushCachedFunction(L, &kSetTableKey, SetTableFn); // k v fn
  lua_insert(L, -3);                                 // fn k v
  lua_pushvalue(L, idx);                             // fn k v t
  lua_insert(L, -3);                                 // fn t k v
  if (ProtectedCall(L, 3, 0, 0) != 0) {
    str msg = MessageAt(L, -1);
    lua_pop(L, 1);
    ReportScriptError("error writing a Lua value: " + msg);
    return false;
  }
  return true;
}

int LuaSafeNext(lua_State* L, int idx) {
  idx = AbsIndex(L, idx);
  if (!lua_istable(L, idx) || !lua_checkstack(L, 4)) {
    lua_pop(L, 1);
    return 0;
  }
  PushCachedFunction(L, &kNextKey, NextFn); // key fn
  lua_insert(L, -2);                         // fn key
  lua_pushvalue(L, idx);
  lua_insert(L, -2);                         // fn t key
  if (ProtectedCall(L, 2, 2, 0) != 0) {
    str msg = MessageAt(L, -1);
    lua_pop(L, 1);
    ReportScriptError("error walking a Lua table: " + msg);
    return 0;
  }
  if (lua_isnil(L, -2)) {
    lua_pop(L, 2);
    return 0;
  }
  return 1;
}

double LuaNumberAt(lua_State* L, int idx, double def) {
  return lua_isnumber(L, idx) ? static_cast<double>(lua_tonumber(L, idx)) : def;
}

str LuaStringAt(lua_State* L, int idx, const str& def) {
  int type = lua_type(L, idx);
  if (type == LUA_TSTRING) {
    size_t len = 0;
    const char* p = lua_tolstring(L, idx, &len);
    return str(p, len);
  }
  if (type == LUA_TNUMBER) {
    // lua_tolstring turns a number slot into a string in place; convert a copy so a key being walked by
    // lua_next (or the caller's argument) keeps its type.
    lua_pushvalue(L, idx);
    size_t len = 0;
    const char* p = lua_tolstring(L, -1, &len);
    str out(p, len);
    lua_pop(L, 1);
    return out;
  }
  return def;
}

void RegisterMainState(lua_State* L) {
  if (!L) return;
  LuaStackGuard guard(L);
  if (!lua_checkstack(L, 3)) return;
  if (lua_pushthread(L) != 1) return; // not the main thread
  lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

lua_State* LuaMainThread(lua_State* L) {
  if (!L) return nullptr;
  LuaStackGuard guard(L);
  if (!lua_checkstack(L, 2)) return L;
  if (lua_pushthread(L) == 1) return L;
  lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_State* pMain = lua_tothread(L, -1);
  return pMain ? pMain : L;
}

} // namespace lw
