#include "game/core/MGGameScript.h"
#include "game/ui/MGWindowGlobals.h"

#include <algorithm>

#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"

namespace {

// Pushes the value of the global. Read under protection, as the bindings set it: a script's strict-globals __index
// raising for a name it set to nil must not end the program.
void PushGlobal(lua_State* L, const str& name) {
  lua_pushlstring(L, name.data(), name.size());
  lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
}

// Every window's globals that live now, to hand a name back to a window still open when another goes.
std::vector<const MGWindowGlobals*>& LiveGlobals() {
  static std::vector<const MGWindowGlobals*> s_vLive;
  return s_vLive;
}

// Numbers the bindings of every window in the order they are made: the last of a name is the highest.
uint64_t s_uBindings = 0;

} // namespace

MGWindowGlobals::MGWindowGlobals() { LiveGlobals().push_back(this); }

MGWindowGlobals::~MGWindowGlobals() {
  std::vector<const MGWindowGlobals*>& vLive = LiveGlobals();
  vLive.erase(std::remove(vLive.begin(), vLive.end(), this), vLive.end());
  Clear();
}

lua_State* MGWindowGlobals::GetState() const {
  TScript* pScript = GameScript();
  return pScript ? pScript->GetState() : nullptr;
}

int MGWindowGlobals::GetCount() const {
  std::vector<str> names;
  for (const Binding& binding : m_vBindings) {
    if (std::find(names.begin(), names.end(), binding.m_sName) == names.end()) names.push_back(binding.m_sName);
  }
  return static_cast<int>(names.size());
}

bool MGWindowGlobals::Remember(const char* sName, bool bMethod) {
  lua_State* L = GetState();
  if (!L || (m_pState && m_pState != L) || !lua_checkstack(L, 4)) return false;
  lw::LuaStackGuard guard(L);
  PushGlobal(L, sName);
  if (!lua_iscfunction(L, -1)) return false;
  int iRef = luaL_ref(L, LUA_REGISTRYINDEX);
  if (iRef == LUA_REFNIL || iRef == LUA_NOREF) return false;
  m_pState = L;
  m_vBindings.push_back({sName, iRef, bMethod, ++s_uBindings});
  return true;
}

void MGWindowGlobals::Clear() {
  lua_State* L = GetState();
  // The closures live in the state they were made in; a state that is gone took them along.
  if (L && L == m_pState && lua_checkstack(L, 8)) {
    for (const Binding& binding : m_vBindings) {
      lw::LuaStackGuard guard(L);
      lua_rawgeti(L, LUA_REGISTRYINDEX, binding.m_iRef);
      PushGlobal(L, binding.m_sName);
      if (lua_rawequal(L, -1, -2)) {
        // The name goes back to the window still open that bound it last: its buttons keep working.
        lua_pushlstring(L, binding.m_sName.data(), binding.m_sName.size());
        if (PushLatestOtherBinding(L, binding.m_sName)) {
          lw::LuaSafeSetTable(L, LUA_GLOBALSINDEX);
        } else {
          lua_pop(L, 1);
          LuaUnbind(L, binding.m_sName.c_str());
        }
      }
      if (binding.m_bMethod) LuaDetachBoundObject(L, -2);
      luaL_unref(L, LUA_REGISTRYINDEX, binding.m_iRef);
    }
  }
  m_vBindings.clear();
  m_pState = nullptr;
}

bool MGWindowGlobals::PushLatestOtherBinding(lua_State* L, const str& sName) const {
  const Binding* pLatest = nullptr;
  for (const MGWindowGlobals* pOther : LiveGlobals()) {
    if (pOther == this || pOther->m_pState != L) continue;
    for (const Binding& binding : pOther->m_vBindings) {
      if (binding.m_sName == sName && (!pLatest || binding.m_uOrder > pLatest->m_uOrder)) pLatest = &binding;
    }
  }
  if (!pLatest) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, pLatest->m_iRef);
  return true;
}
