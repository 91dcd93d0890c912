#ifndef SDK_SCRIPT_LUAREGISTER_H
#define SDK_SCRIPT_LUAREGISTER_H

#include <cstddef>
#include <lua5.1/lua.hpp>

namespace lw {

// One C function that scripts reach as a global. The platform's own globals (the window manager's DoModal...,
// RunScript and DebugOut, the animation and particle script functions) are each kept in one table of these and
// registered with LuaRegisterFunctions, so every one of them is set the same way and listed in one place.
struct LuaGlobalFunction {
  const char* pName;
  lua_CFunction fn;
};

// Sets each global of the table to a closure of its function, in table order, replacing earlier values. With
// pUpvalue, every closure gets it as its one upvalue (a light userdata: the object the functions work on);
// without, the closures have none. The stack is left as it was. False (reported to the script error sink,
// naming the global) when a global could not be set; the globals before it stay set.
bool LuaRegisterFunctions(lua_State* L, const LuaGlobalFunction* pTable, size_t uCount, void* pUpvalue = nullptr);

template <size_t N>
bool LuaRegisterFunctions(lua_State* L, const LuaGlobalFunction (&table)[N], void* pUpvalue = nullptr) {
  return LuaRegisterFunctions(L, table, N, pUpvalue);
}

} // namespace lw

#endif // SDK_SCRIPT_LUAREGISTER_H
