#ifndef SDK_SCRIPT_LUASTACKGUARD_H
#define SDK_SCRIPT_LUASTACKGUARD_H

#include <lua5.1/lua.hpp>

namespace lw {

// Puts the Lua stack back to the depth it had when the guard was made, whatever path leaves the scope.
// Dismiss() keeps what was pushed since (for a function that hands its results to the caller).
class LuaStackGuard {
public:
  explicit LuaStackGuard(lua_State* L) : m_pState(L), m_iTop(L ? lua_gettop(L) : 0) {}
  ~LuaStackGuard() {
    if (m_pState) lua_settop(m_pState, m_iTop);
  }
  LuaStackGuard(const LuaStackGuard&) = delete;
  LuaStackGuard& operator=(const LuaStackGuard&) = delete;

  int GetTop() const { return m_iTop; }
  void Dismiss() { m_pState = nullptr; }

private:
  lua_State* m_pState;
  int m_iTop;
};

} // namespace lw

#endif // SDK_SCRIPT_LUASTACKGUARD_H
