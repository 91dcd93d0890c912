#ifndef SDK_SCRIPT_LUASANDBOX_H
#define SDK_SCRIPT_LUASANDBOX_H

#include <lua5.1/lua.hpp>

namespace lw {

// Opens what game scripts may use: base, table, string, math and an os reduced to time, clock and date.
// Nothing that reaches the file system or the process (io, package/require, loadlib, dofile, loadfile,
// os.execute/remove/rename/exit/getenv...), because save files are player-writable Lua. loadstring and load
// refuse precompiled chunks; string.dump is gone since nothing could load its output. Adds the globals
// RunScript(path) -> bool (a data or "user:" script through the game's path rules) and DebugOut(...).
// Also records L as the main thread of its universe. False (reported) only when Lua runs out of memory.
//
// What no script may do to the state it shares with the program and with other scripts: replace the global table
// (setfenv(0, t)) or the strings' metatable, stop or slow the collector, make userdata (newproxy, and with it __gc).
// The library calls that could crash or loop outside the instruction budget are bounded: unpack checks its count
// against the stack, the pattern functions limit their work (LuaPattern.h), string.rep and table.insert refuse
// hopeless arguments, and xpcall runs its handler after the error unwinds (see LuaLimits for the budget). The work
// library functions do in C is charged to the budget (LuaLimits::Charge): text they build or search, elements they
// sort or move, collections, compiling, new coroutines. DebugOut writes at most 4 KiB per call and 64 KiB per call
// from the program.
bool OpenSandboxLibs(lua_State* L);

} // namespace lw

#endif // SDK_SCRIPT_LUASANDBOX_H
