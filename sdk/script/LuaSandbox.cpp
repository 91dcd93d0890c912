#include "sdk/script/LuaSandbox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua5.1/lauxlib.h>

#include "sdk/core/TextCut.h"
#include "sdk/core/Types.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaRegister.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaPattern.h"
#include "sdk/storage/TFile.h"

namespace lw {

namespace {

// A full collection costs about an instruction per this many bytes the state holds.
const size_t kCollectedBytesPerInstruction = 4;

// DebugOut writes to the error log: what one call, and all the calls of one call from the program, may add to it.
const size_t kDebugOutPerCall = kMaxReportedText;
const size_t kDebugOutPerRun = 65536;

void OpenLib(lua_State* L, const char* sName, lua_CFunction fnOpen) {
  lua_pushcfunction(L, fnOpen);
  lua_pushstring(L, sName);
  lua_call(L, 1, 0);
}

void SetGlobalNil(lua_State* L, const char* sName) {
  lua_pushnil(L);
  lua_setfield(L, LUA_GLOBALSINDEX, sName);
}

// A whole number argument as a double, so that huge values and their differences stay exact enough to compare
// (luaL_checkint would overflow on them).
double IntegerArg(lua_State* L, int iArg, double def) {
  if (lua_isnoneornil(L, iArg)) return def;
  double d = std::floor(static_cast<double>(luaL_checknumber(L, iArg)));
  return std::isnan(d) ? 0 : d;
}

// Lua's unpack(t [, i [, j]]), with the count worked out without overflow and checked against what the stack holds,
// and charged one per value.
int SafeUnpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  double first = IntegerArg(L, 2, 1);
  double last = lua_isnoneornil(L, 3) ? static_cast<double>(lua_objlen(L, 1)) : IntegerArg(L, 3, 0);
  if (first > last) return 0;
  double count = last - first + 1;
  if (first < INT_MIN || last > INT_MAX || count >= INT_MAX || !lua_checkstack(L, static_cast<int>(count)))
    return luaL_error(L, "too many results to unpack");
  int n = static_cast<int>(count);
  int i = static_cast<int>(first);
  LuaLimits::Charge(L, n);
  for (int k = 0; k < n; ++k) lua_rawgeti(L, 1, i + k);
  return n;
}

// Lua's setfenv(f, t), except on level 0: the running thread's globals are the table the program itself reads
// and writes, so scripts may change the environment of their functions but not replace the global table.
int SafeSetfenv(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) return luaL_error(L, "scripts cannot replace the global table");
  if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
  } else {
    double level = std::floor(static_cast<double>(luaL_checknumber(L, 1)));
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    lua_Debug ar;
    if (level > INT_MAX || lua_getstack(L, static_cast<int>(level), &ar) == 0) return luaL_argerror(L, 1, "invalid level");
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1))
      return luaL_error(L, "no function environment for tail call at level %d", static_cast<int>(level));
  }
  lua_pushvalue(L, 2);
  if (lua_iscfunction(L, -2) || lua_setfenv(L, -2) == 0)
    return luaL_error(L, "'setfenv' cannot change environment of given object");
  return 1;
}

// Runs the library's C function that a wrapper holds as its first upvalue, in the wrapper's own call: it sees the
// same arguments, and its error messages name the function the script called ("bad argument #1 to 'sub'"). The
// number of its results, on top of the stack.
int CallOriginal(lua_State* L) {
  lua_CFunction fnOriginal = lua_tocfunction(L, lua_upvalueindex(1));
  return fnOriginal ? fnOriginal(L) : 0;
}

// Registry key of the table that maps each read-only view to what it shows.
const char kViewsKey = 0;

// What the view at idx shows, pushed; nothing pushed and false when idx is no view.
bool PushViewed(lua_State* L, int idx) {
  if (!lua_istable(L, idx)) return false;
  idx = idx < 0 && idx > LUA_REGISTRYINDEX ? lua_gettop(L) + idx + 1 : idx;
  lua_pushlightuserdata(L, const_cast<char*>(&kViewsKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushvalue(L, idx);
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_istable(L, -1)) return true;
  lua_pop(L, 1);
  return false;
}

int RefuseLibraryWrite(lua_State* L) {
  return luaL_error(L, "the library '%s' cannot be changed: every script shares it",
                    lua_tostring(L, lua_upvalueindex(1)));
}

// Raises when the argument at idx is a read-only view: the raw writes of rawset and the table functions would
// otherwise change the view itself, silently, for every script that reads it.
void RefuseView(lua_State* L, int idx) {
  if (!PushViewed(L, idx)) return;
  lua_pop(L, 1);
  luaL_error(L, "a library cannot be changed: every script shares it");
}

// The library functions below do work in C that no instruction counts; each charges the running call's budget
// for it (LuaLimits::Charge): one instruction per byte it produces or per element it moves, before the work where
// the size is known.

// Lua's collectgarbage (its first upvalue), without the options that would stop or slow the collector for every
// script sharing the state. A full collection walks everything the state holds, and is charged for it.
int SafeCollectGarbage(lua_State* L) {
  const char* sOption = luaL_optstring(L, 1, "collect");
  for (const char* sRefused : {"stop", "setpause", "setstepmul"}) {
    if (std::strcmp(sOption, sRefused) == 0) return luaL_error(L, "collectgarbage(\"%s\") is not allowed", sOption);
  }
  const LuaLimits* pLimits = LuaLimits::Of(L);
  if (pLimits && (std::strcmp(sOption, "collect") == 0 || std::strcmp(sOption, "step") == 0)) {
    LuaLimits::Charge(L, static_cast<long long>(pLimits->GetMemoryUsed() / kCollectedBytesPerInstruction));
  }
  return CallOriginal(L);
}

// Lua's string.rep (its first upvalue), refusing at once what could only end in "not enough memory" after a long
// loop, and answering an empty string without looping at all.
int SafeStringRep(lua_State* L) {
  size_t len = 0;
  luaL_checklstring(L, 1, &len);
  double count = IntegerArg(L, 2, 0);
  if (len == 0 || count <= 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  const LuaLimits* pLimits = LuaLimits::Of(L);
  double max = pLimits ? static_cast<double>(pLimits->GetRunningMemoryMax()) : static_cast<double>(INT_MAX);
  if (count * static_cast<double>(len) > max || count > INT_MAX) return luaL_error(L, "resulting string too large");
  // Each repetition is a step of its own, whatever its length.
  LuaLimits::Charge(L, static_cast<long long>(count) * static_cast<long long>(len + 1));
  lua_settop(L, 2);
  return CallOriginal(L);
}

// string.upper, lower and reverse (the first upvalue): a result as long as the text.
int ChargedByLength(lua_State* L) {
  size_t len = 0;
  luaL_checklstring(L, 1, &len);
  LuaLimits::Charge(L, static_cast<long long>(len));
  return CallOriginal(L);
}

// string.sub and format (the first upvalue): charged for the text they made, once it is made (their results are
// no longer than their arguments and what a format can add, so one call is short).
int ChargedByResult(lua_State* L) {
  int n = CallOriginal(L);
  if (n > 0) LuaLimits::Charge(L, static_cast<long long>(lua_objlen(L, -n)));
  return n;
}

// Lua's table.concat (its first upvalue): charged for the pieces it walked and the text it made.
int SafeTableConcat(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  double first = IntegerArg(L, 3, 1);
  double last = lua_isnoneornil(L, 4) ? static_cast<double>(lua_objlen(L, 1)) : IntegerArg(L, 4, 0);
  int n = CallOriginal(L);
  double pieces = last >= first ? last - first + 1 : 0;
  LuaLimits::Charge(L, static_cast<long long>(lua_objlen(L, -1)) + static_cast<long long>(std::min(pieces, 1e15)));
  return n;
}

// Lua's table.sort (its first upvalue): about n log n comparisons.
int SafeTableSort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  RefuseView(L, 1);
  long long n = static_cast<long long>(lua_objlen(L, 1));
  long long steps = n;
  for (long long k = n; k > 1; k >>= 1) steps += n;
  LuaLimits::Charge(L, steps);
  return CallOriginal(L);
}

// Lua's table.insert (its first upvalue). Lua 5.1 moves every element between the position and the end one by one,
// reading the position as an int: a position outside what an int holds wraps to a far negative one and loops for
// billions of steps, and so does one below 0. Those are refused; the elements moved are charged.
int SafeTableInsert(lua_State* L) {
  RefuseView(L, 1);
  if (lua_gettop(L) == 3) {
    luaL_checktype(L, 1, LUA_TTABLE);
    double pos = IntegerArg(L, 2, 0);
    if (pos < 0 || pos > INT_MAX) return luaL_error(L, "wrong position for 'insert'");
    double end = static_cast<double>(lua_objlen(L, 1)) + 1;
    if (end > pos) LuaLimits::Charge(L, static_cast<long long>(end - pos));
  }
  CallOriginal(L);
  return 0;
}

// Lua's table.remove (its first upvalue): the elements after the position move down one by one.
int SafeTableRemove(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  RefuseView(L, 1);
  double end = static_cast<double>(lua_objlen(L, 1));
  double pos = IntegerArg(L, 2, end);
  if (pos >= 1 && pos < end) LuaLimits::Charge(L, static_cast<long long>(end - pos));
  return CallOriginal(L);
}

// Lua's table.maxn, which walks every key of the table, charged as it walks.
int SafeTableMaxn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_Number max = 0;
  long long walked = 0;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) > max) max = lua_tonumber(L, -1);
    if (++walked == 1000) {
      LuaLimits::Charge(L, walked);
      walked = 0;
    }
  }
  LuaLimits::Charge(L, walked);
  lua_pushnumber(L, max);
  return 1;
}

// os.date (the first upvalue): each conversion of its format asks the C library for a piece of date text, at the
// cost of some hundred instructions ("%c" a hundred thousand times takes a tenth of a second).
int SafeOsDate(lua_State* L) {
  size_t len = 0;
  const char* sFormat = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &len) : nullptr;
  long long conversions = 0;
  for (size_t i = 0; i < len; ++i) conversions += sFormat[i] == '%';
  LuaLimits::Charge(L, static_cast<long long>(len) + conversions * 256);
  return CallOriginal(L);
}

// A function that coroutine.wrap made (upvalue 1), called with its coroutine (upvalue 2) marked as the one running.
int RunWrapped(lua_State* L) {
  LuaLimits::RunningScope running(lua_tothread(L, lua_upvalueindex(2)));
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// coroutine.create and coroutine.wrap (the first upvalue). A new coroutine runs up to a hook period before its
// count hook first fires, so a script making many short ones would run unseen: making one costs that period up
// front (and is refused once the budget is spent), and the new thread gets the budget's hook.
int SafeCoroutineNew(lua_State* L) {
  LuaLimits::Charge(L, LuaLimits::kThreadCost);
  int n = CallOriginal(L);
  if (lua_isthread(L, -1)) {
    LuaLimits::Watch(lua_tothread(L, -1));
  } else if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) { // wrap: the thread is the closure's upvalue
    LuaLimits::Watch(lua_tothread(L, -1));
    lua_pushcclosure(L, RunWrapped, 2);
  }
  return n;
}

// Lua's coroutine.resume (its first upvalue), with the coroutine marked as the one running.
int SafeCoroutineResume(lua_State* L) {
  LuaLimits::RunningScope running(lua_tothread(L, 1));
  return CallOriginal(L);
}

// Functions whose work grows with how many values they take or give back, each charged one per value: unpack,
// select, string.byte and string.char, math.max and math.min (a script passing thousands of values on in a loop
// would otherwise spend a few instructions on each thousand).
int ChargedByValues(lua_State* L) {
  LuaLimits::Charge(L, lua_gettop(L));
  int n = CallOriginal(L);
  LuaLimits::Charge(L, n);
  return n;
}

// tonumber and print (the first upvalue): reading a number out of a long text, or writing it, takes as long as
// the text.
int ChargedByTextArguments(lua_State* L) {
  long long iBytes = 0;
  for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
    if (lua_type(L, i) == LUA_TSTRING) iBytes += static_cast<long long>(lua_objlen(L, i));
  }
  LuaLimits::Charge(L, iBytes);
  return CallOriginal(L);
}

// Lua's xpcall(f, handler), with the handler called once the error has unwound instead of at the point of the
// error. Lua runs a handler with hooks off when the error came from a hook, so the handler of an error raised by
// the instruction budget (see LuaLimits) could loop forever; it is not called at all then. Without the debug
// library a handler cannot look at the stack, so nothing else changes for scripts.
int SafeXpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1); // handler f
  int status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status == 0) {
    lua_pushboolean(L, 1);
    lua_replace(L, 1);
    return lua_gettop(L);
  }
  const LuaLimits* pLimits = LuaLimits::Of(L);
  if (pLimits && pLimits->IsBudgetSpent()) return lua_error(L);
  if (status == LUA_ERRRUN) { // as in Lua, a memory error skips the handler
    lua_pushvalue(L, 1);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      if (pLimits && pLimits->IsBudgetSpent()) return lua_error(L);
      lua_pop(L, 1);
      lua_pushliteral(L, "error in error handling");
    }
  }
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

// Wraps t[sName] (t on top) in a closure of fnWrapper holding the original as its upvalue.
void WrapField(lua_State* L, const char* sName, lua_CFunction fnWrapper) {
  lua_getfield(L, -1, sName);
  lua_pushcclosure(L, fnWrapper, 1);
  lua_setfield(L, -2, sName);
}

// Replaces t[sName] (t on top) by fn.
void SetField(lua_State* L, const char* sName, lua_CFunction fn) {
  lua_pushcfunction(L, fn);
  lua_setfield(L, -2, sName);
}

int RefuseWrite(lua_State* L) { return luaL_error(L, "the string metatable cannot be changed"); }

// Makes the value on top (a table, popped) readable through a new empty table, whose writes fail with
// fnRefuse(sName), and pushes that view. Kept in the views' table, so that rawget, next and pairs read through it.
void PushView(lua_State* L, const char* sName, lua_CFunction fnRefuse) {
  lua_newtable(L);                  // t view
  lua_createtable(L, 0, 3);         // t view mt
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, "__index");
  lua_pushstring(L, sName);
  lua_pushcclosure(L, fnRefuse, 1);
  lua_setfield(L, -2, "__newindex");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_setmetatable(L, -2);          // t view
  lua_pushlightuserdata(L, const_cast<char*>(&kViewsKey));
  lua_rawget(L, LUA_REGISTRYINDEX); // t view views
  lua_pushvalue(L, -2);
  lua_pushvalue(L, -4);
  lua_rawset(L, -3);
  lua_pop(L, 1);                    // t view
  lua_remove(L, -2);                // view
}

// The standard libraries are shared by every script of a state (the game's scripts, the animation and particle
// scripts of a shared state): each global library becomes a read-only view of itself, so that no script can
// change what string.upper or math.floor does for the others. The strings' methods read through the same view,
// and getmetatable("") answers a read-only view of the strings' metatable.
void ProtectLibraries(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kViewsKey));
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
  for (const char* sName : {LUA_STRLIBNAME, LUA_TABLIBNAME, LUA_MATHLIBNAME, LUA_OSLIBNAME, LUA_COLIBNAME}) {
    lua_getfield(L, LUA_GLOBALSINDEX, sName);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    PushView(L, sName, RefuseLibraryWrite);
    lua_setfield(L, LUA_GLOBALSINDEX, sName);
  }
  lua_pushliteral(L, "");
  if (!lua_getmetatable(L, -1)) {
    lua_pop(L, 1);
    return;
  }                                    // "" mt
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  lua_setfield(L, -2, "__index");      // the methods through the view
  lua_pushvalue(L, -1);
  PushView(L, "string metatable", RefuseWrite);
  lua_setfield(L, -2, "__metatable");  // "" mt
  lua_pop(L, 2);
}

// Lua's rawset (its first upvalue), refusing the read-only views.
int SafeRawset(lua_State* L) {
  RefuseView(L, 1);
  return CallOriginal(L);
}

// Lua's rawget (its first upvalue), reading a view's library.
int SafeRawget(lua_State* L) {
  if (PushViewed(L, 1)) lua_replace(L, 1);
  return CallOriginal(L);
}

// Lua's next (its first upvalue), walking a view's library: the view itself holds nothing.
int SafeNext(lua_State* L) {
  if (PushViewed(L, 1)) lua_replace(L, 1);
  return CallOriginal(L);
}

// Lua's pairs, with the next above: a loop over a library walks it, and gets the view, not the library, as its
// state.
int SafePairs(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

// Lua's loadstring(s [, chunkname]), text only.
// Compiling is charged one instruction per byte of text, like the other library work on long texts.
int SafeLoadString(lua_State* L) {
  size_t len = 0;
  const char* s = luaL_checklstring(L, 1, &len);
  const char* sName = luaL_optstring(L, 2, s);
  LuaLimits::Charge(L, static_cast<long long>(len));
  str error;
  if (LuaLoadChunk(L, s, len, sName, &error)) return 1;
  lua_pushnil(L);
  lua_pushlstring(L, error.data(), error.size());
  return 2;
}

// Lua's load(reader [, chunkname]), text only: the pieces are gathered first so the whole chunk can be checked.
// They are held outside the state until the chunk compiles, so they count against its memory cap as if it held
// them: a reader answering the same long string forever would otherwise grow the program without bound. Past the
// cap, load answers nil and "not enough memory", as Lua's own load does when compiling runs out.
int SafeLoad(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  const char* sName = luaL_optstring(L, 2, "=(load)");
  lua_settop(L, 2);
  const LuaLimits* pLimits = LuaLimits::Of(L);
  str text;
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) return luaL_error(L, "reader function must return a string");
    size_t len = 0;
    const char* p = lua_tolstring(L, -1, &len);
    if (len == 0) {
      lua_pop(L, 1);
      break;
    }
    if (pLimits) {
      const size_t iMax = pLimits->GetRunningMemoryMax(), iUsed = pLimits->GetRunningMemoryUsed();
      const size_t iRoom = iMax > iUsed ? iMax - iUsed : 0;
      if (len > iRoom || text.size() > iRoom - len) {
        lua_pushnil(L);
        lua_pushliteral(L, "not enough memory");
        return 2;
      }
    }
    text.append(p, len);
    lua_pop(L, 1);
  }
  LuaLimits::Charge(L, static_cast<long long>(text.size()));
  str error;
  if (LuaLoadChunk(L, text.data(), text.size(), sName, &error)) return 1;
  lua_pushnil(L);
  lua_pushlstring(L, error.data(), error.size());
  return 2;
}

// RunScript(path): a file read and compiled, charged like loadstring.
int LuaRunScriptGlobal(lua_State* L) {
  size_t len = 0;
  const char* sPath = luaL_checklstring(L, 1, &len);
  str path(sPath, len), text;
  if (!TFile::ReadAll(path, text)) {
    ReportScriptError(Format("cannot read script \"%s\"", path.c_str()));
    lua_pushboolean(L, 0);
    return 1;
  }
  LuaLimits::Charge(L, static_cast<long long>(text.size()));
  str chunkName = "@" + path;
  lua_pushboolean(L, LuaRunChunk(L, text.data(), text.size(), chunkName.c_str(), 0));
  return 1;
}

// Appends at most iRoom bytes of text to out.
void AppendUpTo(str& out, const char* p, size_t len, size_t iRoom) {
  out.append(p, len < iRoom ? len : iRoom);
}

// DebugOut(...): its arguments as text, separated by spaces, to the debug sink. A script printing in a loop would
// fill the log: a call writes at most kDebugOutPerCall bytes (marked "…(cut)" when there was more), and one call
// from the program at most kDebugOutPerRun bytes in all, after which one line says the rest was dropped.
int LuaDebugOut(lua_State* L) {
  static uint64_t s_uRun = 0;
  static size_t s_iWritten = 0;
  static bool s_bDropSaid = false;
  const uint64_t uRun = LuaLimits::GetRunSerial();
  if (uRun != s_uRun) {
    s_uRun = uRun;
    s_iWritten = 0;
    s_bDropSaid = false;
  }
  if (s_iWritten >= kDebugOutPerRun) {
    if (!s_bDropSaid) ReportScriptDebug("DebugOut: the script wrote too much in one call; the rest is dropped");
    s_bDropSaid = true;
    return 0;
  }
  const size_t iKeep = kDebugOutPerCall + 1; // one byte more tells whether there was more
  int n = lua_gettop(L);
  str text;
  for (int i = 1; i <= n && text.size() < iKeep; ++i) {
    if (i > 1) text += ' ';
    int type = lua_type(L, i);
    if (type == LUA_TSTRING) {
      size_t len = 0;
      const char* p = lua_tolstring(L, i, &len);
      AppendUpTo(text, p, len, iKeep - std::min(text.size(), iKeep));
    } else if (type == LUA_TNUMBER) {
      text += LuaStringAt(L, i, "");
    } else if (type == LUA_TBOOLEAN) {
      text += lua_toboolean(L, i) ? "true" : "false";
    } else {
      text += lua_typename(L, type);
    }
  }
  CutText(text, kDebugOutPerCall);
  s_iWritten += text.size();
  ReportScriptDebug(text);
  return 0;
}

int OpenAll(lua_State* L) {
  OpenLib(L, "", luaopen_base);
  OpenLib(L, LUA_TABLIBNAME, luaopen_table);
  OpenLib(L, LUA_STRLIBNAME, luaopen_string);
  OpenLib(L, LUA_MATHLIBNAME, luaopen_math);
  OpenLib(L, LUA_OSLIBNAME, luaopen_os);

  SetGlobalNil(L, "dofile");
  SetGlobalNil(L, "loadfile");
  SetGlobalNil(L, "newproxy"); // userdata with a __gc that scripts could run at any allocation
  lua_register(L, "unpack", SafeUnpack);
  lua_register(L, "setfenv", SafeSetfenv);
  lua_register(L, "xpcall", SafeXpcall);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  WrapField(L, "collectgarbage", SafeCollectGarbage);
  WrapField(L, "rawset", SafeRawset);
  WrapField(L, "rawget", SafeRawget);
  WrapField(L, "next", SafeNext);
  WrapField(L, "select", ChargedByValues);
  WrapField(L, "tonumber", ChargedByTextArguments);
  WrapField(L, "print", ChargedByTextArguments);
  lua_getfield(L, -1, "next");
  lua_pushcclosure(L, SafePairs, 1);
  lua_setfield(L, -2, "pairs");
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
  WrapField(L, "insert", SafeTableInsert);
  WrapField(L, "remove", SafeTableRemove);
  WrapField(L, "concat", SafeTableConcat);
  WrapField(L, "sort", SafeTableSort);
  SetField(L, "maxn", SafeTableMaxn);
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_COLIBNAME);
  WrapField(L, "create", SafeCoroutineNew);
  WrapField(L, "wrap", SafeCoroutineNew);
  WrapField(L, "resume", SafeCoroutineResume);
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_MATHLIBNAME);
  WrapField(L, "max", ChargedByValues);
  WrapField(L, "min", ChargedByValues);
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  WrapField(L, "rep", SafeStringRep);
  WrapField(L, "byte", ChargedByValues);
  WrapField(L, "char", ChargedByValues);
  for (const char* sName : {"upper", "lower", "reverse"}) WrapField(L, sName, ChargedByLength);
  for (const char* sName : {"sub", "format"}) WrapField(L, sName, ChargedByResult);
  ReplacePatternFunctions(L);
  lua_pop(L, 1);

  lua_register(L, "loadstring", SafeLoadString);
  lua_register(L, "load", SafeLoad);

  lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");
  lua_pop(L, 1);

  // Replace os by a table holding only the clock functions.
  lua_getfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
  lua_newtable(L);
  for (const char* sName : {"time", "clock", "date"}) {
    lua_getfield(L, -2, sName);
    lua_setfield(L, -2, sName);
  }
  WrapField(L, "date", SafeOsDate);
  lua_setfield(L, LUA_GLOBALSINDEX, LUA_OSLIBNAME);
  lua_pop(L, 1);

  const LuaGlobalFunction kGlobals[] = {{"RunScript", LuaRunScriptGlobal}, {"DebugOut", LuaDebugOut}};
  if (!LuaRegisterFunctions(L, kGlobals)) return luaL_error(L, "cannot register RunScript and DebugOut");
  ProtectLibraries(L);
  return 0;
}

} // namespace

bool OpenSandboxLibs(lua_State* L) {
  if (!L) return false;
  RegisterMainState(L);
  int status = 0;
  {
    LuaLimits::CallScope scope(L);
    status = lua_cpcall(L, OpenAll, nullptr);
  }
  if (status != 0) {
    ReportScriptError("cannot open the Lua libraries: " + LuaStringAt(L, -1, "out of memory"));
    lua_pop(L, 1);
    return false;
  }
  return true;
}

} // namespace lw
