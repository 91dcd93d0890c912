#ifndef SDK_SCRIPT_LUATHREAD_H
#define SDK_SCRIPT_LUATHREAD_H

#include <lua5.1/lua.hpp>

namespace lw {

// Makes a coroutine that is not running ready to start a new function, as a new coroutine would be, with an empty
// stack: the program then pushes the function and resumes it. An object that starts coroutine after coroutine (an
// animated sprite, at every animation it plays) keeps one for its life instead of making a new one each time.
//
// A coroutine that returned (or never ran) only needs its stack emptied. Lua 5.1 has no call to give back a
// coroutine stopped in the middle (suspended, or dead by an error), so for those this resets the thread's own
// record the way a new thread starts, which depends on the layout of Lua 5.1's lua_State: that layout is checked
// once against what the API answers for a scratch thread, and without a match nothing is touched. Refused (false,
// nothing changed) for a coroutine that is running or has resumed another, for one that a closure still reaches
// into (an open upvalue), and when the layout is not the known one; the caller then makes a new coroutine.
bool LuaRestartThread(lua_State* co);

// Whether LuaRestartThread can give back a coroutine stopped in the middle with this Lua library.
bool LuaCanRestartStoppedThreads();

} // namespace lw

#endif // SDK_SCRIPT_LUATHREAD_H
