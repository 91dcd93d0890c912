#ifndef GAME_UI_MGWINDOWGLOBALS_H
#define GAME_UI_MGWINDOWGLOBALS_H

#include <cstdint>
#include <vector>

#include "engine/lua/HX2DLuaBind.h"
#include "sdk/core/Types.h"

// The Lua globals a window registers for its layout's buttons while it is open ("FadeOut", "AcceptEvent"...).
// They are bound through the engine's bindings (a closure over the window and one of its member functions). When
// the window goes (Clear, or the destructor) every closure it made forgets the window - a script may have kept a
// copy (Kept = DisableInput), which then warns and does nothing instead of calling a deleted window - and the
// globals that still hold one of them go back to the window still open that bound the same name last (two faery
// dialogs open, the top one closing: the "OK" of the one left calls its own "FadeOut"), or to nil when none did. A
// global a newer window has taken over (a dialog opened while the old one closes) stays. The window holds its
// closures until then, so none of them can be collected and its memory taken for another's.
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
    return L && LuaBindMethod(L, sName, pObject, pMember) && Remember(sName, true);
  }
  template <class F>
  bool BindFunction(const char* sName, F pfnTarget) {
    lua_State* L = GetState();
    return L && LuaBindFunction(L, sName, pfnTarget) && Remember(sName, false);
  }

  // Detaches every closure this object made, sets back to nil the globals that still hold one, and forgets them.
  void Clear();
  // The names bound.
  int GetCount() const;

private:
  struct Binding {
    str m_sName;
    int m_iRef;       // the closure, in the registry
    bool m_bMethod;   // a closure over an object, to detach
    uint64_t m_uOrder;  // when it was bound, among every window's bindings
  };

  lua_State* GetState() const;
  // Keeps the closure the global sName now holds.
  bool Remember(const char* sName, bool bMethod);
  // Pushes the closure another window still open bound last under sName in L; false (nothing pushed) when none did.
  bool PushLatestOtherBinding(lua_State* L, const str& sName) const;

  std::vector<Binding> m_vBindings;
  // The state the closures are kept in: they are let go only there.
  lua_State* m_pState = nullptr;
};

#endif // GAME_UI_MGWINDOWGLOBALS_H
