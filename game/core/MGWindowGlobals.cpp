#include "game/core/MGWindowGlobals.h"

#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Registry key (its address) of the table that gives every closure a window bound the serial number of that
// binding. The closures are weak keys: one that Lua has dropped leaves the table, so a later closure made in
// the same memory has no number until its own binding gives it one. An address alone could not tell them apart.
const char kSerialsKey = 0;

uint64_t g_uLastSerial = 0;

void PushSerials(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kSerialsKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, "__mode");
  lua_pushstring(L, "k");
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, const_cast<char*>(&kSerialsKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the value of the global; true when it is a bound closure.
bool PushBinding(lua_State* L, const str& name) {
  if (!lua_checkstack(L, 6)) return false;
  lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
  return lua_iscfunction(L, -1) != 0;
}

// The serial number of the binding the global holds, 0 when it holds none of the windows' bindings.
uint64_t BoundSerial(lua_State* L, const str& name) {
  lw::LuaStackGuard guard(L);
  if (!PushBinding(L, name)) return 0;
  PushSerials(L);
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  return static_cast<uint64_t>(lua_tonumber(L, -1));
}

} // namespace

MGWindowGlobals::MGWindowGlobals() = default;

MGWindowGlobals::~MGWindowGlobals() { Clear(); }

lua_State* MGWindowGlobals::GetState() const {
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  return pScript ? pScript->GetState() : nullptr;
}

bool MGWindowGlobals::Remember(const char* sName) {
  lua_State* L = GetState();
  if (!L) return false;
  lw::LuaStackGuard guard(L);
  if (!PushBinding(L, sName)) return false;
  PushSerials(L);
  lua_pushvalue(L, -2);
  // Whole numbers stay exact in a Lua number far beyond any count of bindings.
  const uint64_t uSerial = ++g_uLastSerial;
  lua_pushnumber(L, static_cast<lua_Number>(uSerial));
  lua_rawset(L, -3);
  for (auto& bound : m_vBound) {
    if (bound.first == sName) {
      bound.second = uSerial;
      return true;
    }
  }
  m_vBound.emplace_back(sName, uSerial);
  return true;
}

void MGWindowGlobals::Clear() {
  lua_State* L = GetState();
  if (L) {
    for (const auto& bound : m_vBound) {
      if (BoundSerial(L, bound.first) == bound.second) LuaUnbind(L, bound.first.c_str());
    }
  }
  m_vBound.clear();
}
