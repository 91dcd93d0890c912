#ifndef SDK_SCRIPT_LUACALL_H
#define SDK_SCRIPT_LUACALL_H

// Low-level helpers every Lua user in the platform goes through, so that a script error is always caught,
// reported once and leaves the stack balanced. Nothing here lets a Lua error reach C++ code.

#include <cstddef>
#include <functional>
#include <lua5.1/lua.hpp>

#include "sdk/core/Types.h"

namespace lw {

// Where script errors go (compile errors, run errors with their traceback, unreadable or refused files).
// The default writes to stderr; an empty function restores it. A sink that itself causes a script error
// does not recurse: the nested message goes to stderr.
void SetScriptErrorSink(std::function<void(const str&)> fnSink);
void ReportScriptError(const str& text);

// Where the Lua global DebugOut writes. Unset (or set empty), DebugOut goes to the error sink.
void SetScriptDebugSink(std::function<void(const str&)> fnSink);
void ReportScriptDebug(const str& text);

// Compiles a chunk and pushes it as a function. Refuses precompiled chunks (first byte 0x1B) because save files
// are player-writable and bytecode is not checked by the VM; skips a UTF-8 byte-order mark. On failure pushes
// nothing, puts the message in *pError (if given) and reports nothing: the caller decides.
bool LuaLoadChunk(lua_State* L, const char* pData, size_t iLen, const char* sChunkName, str* pError);

// Calls the function below its nArgs arguments under lua_pcall with a traceback. 0 on success with nResults
// results (LUA_MULTRET allowed) left where the function was; otherwise the error is reported, the function and
// its arguments are popped and nothing is left. A call without enough values on the stack fails (-1) and
// touches nothing.
int LuaProtectedCall(lua_State* L, int nArgs, int nResults);

// Compile and run; false (reported) on a compile or run error. On success nResults results stay on the stack.
bool LuaRunChunk(lua_State* L, const char* pData, size_t iLen, const char* sChunkName, int nResults = 0);

// Reads a script through the game's path rules (data folder or "user:") and runs it; false when the file cannot
// be read, is precompiled, does not compile or fails while running (all reported).
bool LuaRunFile(lua_State* L, const str& path);

// lua_gettable, lua_settable and lua_next that never raise: a metamethod error (or an invalid key for next) is
// reported and treated as "nothing there". idx may be relative or a pseudo-index such as LUA_GLOBALSINDEX.
// GetTable: key on top -> replaced by the value (nil on error); false on error.
bool LuaSafeGetTable(lua_State* L, int idx);
// SetTable: key and value on top -> both popped; false on error (a nil or NaN key is an error).
bool LuaSafeSetTable(lua_State* L, int idx);
// Next: key on top -> key and value pushed and 1, or the key popped and 0 at the end (or on error).
int LuaSafeNext(lua_State* L, int idx);

// Conversions that follow Lua's own rules without touching the slot: a numeric string counts as a number and
// a number counts as a string (in Lua's text form); any other type gives the default.
double LuaNumberAt(lua_State* L, int idx, double def);
str LuaStringAt(lua_State* L, int idx, const str& def);

// The main thread of L's Lua universe. References taken from inside a coroutine are kept on the main thread so
// that they outlive the coroutine. Known once RegisterMainState has seen the main thread (the script objects and
// OpenSandboxLibs do it); until then a coroutine answers itself.
void RegisterMainState(lua_State* L);
lua_State* LuaMainThread(lua_State* L);

} // namespace lw

#endif // SDK_SCRIPT_LUACALL_H
