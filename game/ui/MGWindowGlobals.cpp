#include "game/ui/MGWindowGlobals.h"

#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// The record of the closure held by a global (its first upvalue), or null when the global is something else.
const void* BoundRecord(lua_State* L, const str& name) {
  lw::LuaStackGuard guard(L);
  lua_getfield(L, LUA_GLOBALSINDEX, name.c_str());
  if (!lua_iscfunction(L, -1)) return nullptr;
  if (!lua_getupvalue(L, -1, 1)) return nullptr;
  return lua_touserdata(L, -1);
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
  const void* pRecord = BoundRecord(L, sName);
  if (!pRecord) return false;
  for (auto& bound : m_vBound) {
    if (bound.first == sName) {
      bound.second = pRecord;
      return true;
    }
  }
  m_vBound.emplace_back(sName, pRecord);
  return true;
}

void MGWindowGlobals::Clear() {
  lua_State* L = GetState();
  if (L) {
    for (const auto& bound : m_vBound) {
      if (BoundRecord(L, bound.first) == bound.second) LuaUnbind(L, bound.first.c_str());
    }
  }
  m_vBound.clear();
}
