#include "sdk/script/LuaLimits.h"

#include <cerrno>
#include <cstdlib>
#include <lua5.1/lauxlib.h>

#include "sdk/core/TPlatform.h"

namespace lw {

namespace {

// The hook runs every this many instructions: rare enough to cost nothing measurable, often enough that a spent
// budget is noticed at once.
const int kHookEvery = 1000;

// A positive whole number from the platform configuration, else the default.
long long ConfigNumber(const char* sKey, long long iDefault) {
  str text = TPlatform::GetConfig(sKey, "");
  if (text.empty()) return iDefault;
  errno = 0;
  char* pEnd = nullptr;
  long long value = std::strtoll(text.c_str(), &pEnd, 10);
  if (errno != 0 || pEnd == text.c_str() || *pEnd != '\0' || value <= 0) return iDefault;
  return value;
}

} // namespace

LuaLimits::LuaLimits() {
  m_iMemoryMax = static_cast<size_t>(ConfigNumber("scriptmemorymax", static_cast<long long>(kDefaultMemoryMax)));
  m_iInstructionMax = ConfigNumber("scriptinstructionmax", kDefaultInstructionMax);
}

lua_State* LuaLimits::NewState() {
  LuaLimits* pLimits = new LuaLimits();
  lua_State* L = lua_newstate(Allocate, pLimits);
  if (!L) {
    delete pLimits;
    return nullptr;
  }
  ArmHook(L, kHookEvery);
  return L;
}

void LuaLimits::CloseState(lua_State* L) {
  if (!L) return;
  LuaLimits* pLimits = Of(L);
  lua_close(L); // frees through Allocate, so the record must outlive it
  delete pLimits;
}

LuaLimits* LuaLimits::Of(lua_State* L) {
  if (!L) return nullptr;
  void* pUserData = nullptr;
  return lua_getallocf(L, &pUserData) == Allocate ? static_cast<LuaLimits*>(pUserData) : nullptr;
}

void LuaLimits::SetMemoryMax(size_t iBytes) {
  if (iBytes > 0) m_iMemoryMax = iBytes;
}

void LuaLimits::SetInstructionMax(long long iInstructions) {
  if (iInstructions > 0) m_iInstructionMax = iInstructions;
}

void* LuaLimits::Allocate(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize) {
  auto* pLimits = static_cast<LuaLimits*>(pUserData);
  if (!pBlock) iOldSize = 0;
  if (iNewSize == 0) {
    std::free(pBlock);
    pLimits->m_iMemoryUsed -= iOldSize;
    return nullptr;
  }
  // Lua relies on a shrink never failing; only growth during a run is refused.
  if (iNewSize > iOldSize && pLimits->m_iCallDepth > 0) {
    size_t iGrowth = iNewSize - iOldSize;
    if (pLimits->m_iMemoryUsed > pLimits->m_iMemoryMax || iGrowth > pLimits->m_iMemoryMax - pLimits->m_iMemoryUsed) {
      pLimits->m_bMemoryRefused = true;
      return nullptr;
    }
  }
  void* pNew = std::realloc(pBlock, iNewSize);
  if (!pNew) return nullptr;
  pLimits->m_iMemoryUsed = pLimits->m_iMemoryUsed - iOldSize + iNewSize;
  return pNew;
}

void LuaLimits::ArmHook(lua_State* L, int iEvery) { lua_sethook(L, CountHook, LUA_MASKCOUNT, iEvery); }

void LuaLimits::CountHook(lua_State* L, lua_Debug* pInfo) {
  if (pInfo->event != LUA_HOOKCOUNT) return;
  LuaLimits* pLimits = Of(L);
  if (!pLimits || pLimits->m_iCallDepth == 0) return;
  if (!pLimits->m_bBudgetSpent) {
    int iEvery = lua_gethookcount(L);
    pLimits->m_iInstructions += iEvery;
    // A coroutine made while the budget was spent inherited the every-instruction count.
    if (iEvery != kHookEvery) ArmHook(L, kHookEvery);
    if (pLimits->m_iInstructions <= pLimits->m_iInstructionMax) return;
    pLimits->m_bBudgetSpent = true;
  }
  // From now on this thread stops at its next instruction again, whatever pcall caught the error in between.
  ArmHook(L, 1);
  luaL_where(L, 0);
  lua_pushfstring(L, "script stopped: it ran more than %f instructions in one call",
                  static_cast<lua_Number>(pLimits->m_iInstructionMax));
  lua_concat(L, 2);
  lua_error(L);
}

LuaLimits::CallScope::CallScope(lua_State* L) : m_pState(L), m_pLimits(Of(L)) {
  if (!m_pLimits) return;
  if (m_pLimits->m_iCallDepth == 0 && m_pLimits->m_iMemoryUsed > m_pLimits->m_iMemoryMax) {
    // Over the cap before anything runs (the program's own pushes, or garbage not swept yet): what can be
    // reclaimed is, while no script is running.
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
  if (m_pLimits->m_iCallDepth++ == 0) {
    m_pLimits->m_iInstructions = 0;
    m_pLimits->m_bBudgetSpent = false;
    m_pLimits->m_bMemoryRefused = false;
    ArmHook(L, kHookEvery);
  }
}

LuaLimits::CallScope::~CallScope() {
  if (!m_pLimits || --m_pLimits->m_iCallDepth > 0) return;
  if (m_pLimits->m_bBudgetSpent) {
    m_pLimits->m_bBudgetSpent = false;
    ArmHook(m_pState, kHookEvery);
  }
  if (m_pLimits->m_bMemoryRefused) {
    // Lua 5.1 has no emergency collection: what the failed script left behind is reclaimed now, outside any
    // run, so that the next script starts with the room it had.
    m_pLimits->m_bMemoryRefused = false;
    lua_gc(m_pState, LUA_GCCOLLECT, 0);
  }
}

} // namespace lw
