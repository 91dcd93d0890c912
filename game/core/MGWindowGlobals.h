#ifndef GAME_CORE_MGWINDOWGLOBALS_H
#define GAME_CORE_MGWINDOWGLOBALS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/lua/HX2DLuaBind.h"
#include "sdk/core/Types.h"

// The Lua globals a window registers for its layout's buttons while it is open ("FadeOut", "AcceptEvent"...).
// They are bound through the engine's bindings (a closure over the window and one of its member functions) and
// set back to nil when the window goes (Clear, or the destructor) - but only those that still hold what this
// window bound: when a newer window has taken a name over (a dialog opened while the old one closes), its
// global stays.
class MGWindowGlobals {
public:
  // On the window manager's script.
  MGWindowGlobals();
  ~MGWindowGlobals();
  MGWindowGlobals(const MGWindowGlobals&) = delete;
  MGWindowGlobals& operator=(const MGWindowGlobals&) = delete;

  template <class O, class M>
  bool BindMethod(const char* sName, O* pObject, M pMember) {
    lua_State* L = GetState();
    return L && LuaBindMethod(L, sName, pObject, pMember) && Remember(sName);
  }
  template <class F>
  bool BindFunction(const char* sName, F pfnTarget) {
    lua_State* L = GetState();
    return L && LuaBindFunction(L, sName, pfnTarget) && Remember(sName);
  }

  // Sets back to nil the globals that still hold this object's bindings, and forgets them all.
  void Clear();
  int GetCount() const { return static_cast<int>(m_vBound.size()); }

private:
  lua_State* GetState() const;
  // Gives the closure that now holds the name a serial number of its own, so that Clear can tell it from a
  // later one.
  bool Remember(const char* sName);

  // Each name bound, with the serial number of this object's latest binding of it.
  std::vector<std::pair<str, uint64_t>> m_vBound;
};

#endif // GAME_CORE_MGWINDOWGLOBALS_H
