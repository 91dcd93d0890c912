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
static_assert(LuaLimits::kThreadCost >= kHookEvery, "a new coroutine may run this many instructions unseen");

// The outermost call the program is making into any limited state, with the calls nested in it: they all spend
// one budget, whatever states they run in.
struct Run {
  int iDepth = 0;
  long long iInstructions = 0;
  long long iMax = 0;
  bool bSpent = false;
  uint64_t uSerial = 0;
};
Run g_Run;

// What every limited state holds together.
size_t g_iMemoryTotal = 0;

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

uint64_t LuaLimits::GetRunSerial() { return g_Run.uSerial; }

size_t LuaLimits::GetTotalMemoryUsed() { return g_iMemoryTotal; }

bool LuaLimits::IsBudgetSpent() const { return g_Run.bSpent; }

void* LuaLimits::Allocate(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize) {
  auto* pLimits = static_cast<LuaLimits*>(pUserData);
  if (!pBlock) iOldSize = 0;
  if (iNewSize == 0) {
    std::free(pBlock);
    pLimits->m_iMemoryUsed -= iOldSize;
    g_iMemoryTotal -= iOldSize;
    return nullptr;
  }
  // Lua relies on a shrink never failing; only growth during a run is refused. The cap holds for every limited
  // state together: a script starting many states (particle effects) gets no more room than one state.
  if (iNewSize > iOldSize && pLimits->m_iCallDepth > 0) {
    size_t iGrowth = iNewSize - iOldSize;
    if (g_iMemoryTotal > pLimits->m_iMemoryMax || iGrowth > pLimits->m_iMemoryMax - g_iMemoryTotal) {
      pLimits->m_bMemoryRefused = true;
      return nullptr;
    }
    // Charged without raising (an allocator cannot): over the budget, the thread the program called stops at its
    // next instruction (a coroutine it resumed, at its next count).
    if (!g_Run.bSpent) {
      g_Run.iInstructions += static_cast<long long>(iGrowth / kAllocatedBytesPerInstruction);
      if (g_Run.iInstructions > g_Run.iMax && pLimits->m_pCalledThread) ArmHook(pLimits->m_pCalledThread, 1);
    }
  }
  void* pNew = std::realloc(pBlock, iNewSize);
  if (!pNew) return nullptr;
  pLimits->m_iMemoryUsed = pLimits->m_iMemoryUsed - iOldSize + iNewSize;
  g_iMemoryTotal = g_iMemoryTotal - iOldSize + iNewSize;
  return pNew;
}

void LuaLimits::ArmHook(lua_State* L, int iEvery) { lua_sethook(L, CountHook, LUA_MASKCOUNT, iEvery); }

void LuaLimits::Stop(lua_State* L) {
  g_Run.bSpent = true;
  // From now on this thread stops at its next instruction again, whatever pcall caught the error in between.
  ArmHook(L, 1);
  // Where the script is: the running Lua function, or the one that called the library function charging.
  lua_Debug ar;
  luaL_where(L, lua_getstack(L, 0, &ar) && lua_getinfo(L, "S", &ar) && *ar.what == 'C' ? 1 : 0);
  lua_pushfstring(L, "script stopped: it ran more than %f instructions in one call",
                  static_cast<lua_Number>(g_Run.iMax));
  lua_concat(L, 2);
  lua_error(L);
}

void LuaLimits::CountHook(lua_State* L, lua_Debug* pInfo) {
  if (pInfo->event != LUA_HOOKCOUNT) return;
  LuaLimits* pLimits = Of(L);
  if (!pLimits || pLimits->m_iCallDepth == 0) return;
  if (!g_Run.bSpent) {
    int iEvery = lua_gethookcount(L);
    g_Run.iInstructions += iEvery;
    // A thread stopped in an earlier call still has the every-instruction count.
    if (iEvery != kHookEvery) ArmHook(L, kHookEvery);
    if (g_Run.iInstructions <= g_Run.iMax) return;
  }
  Stop(L);
}

void LuaLimits::Charge(lua_State* L, long long n) {
  LuaLimits* pLimits = Of(L);
  if (!pLimits || pLimits->m_iCallDepth == 0) return;
  if (!g_Run.bSpent) {
    if (n > 0) g_Run.iInstructions += n;
    if (g_Run.iInstructions <= g_Run.iMax) return;
  }
  Stop(L);
}

void LuaLimits::Watch(lua_State* co) {
  if (co && Of(co)) ArmHook(co, kHookEvery);
}

LuaLimits::CallScope::CallScope(lua_State* L, long long iInstructionMax) : m_pState(L), m_pLimits(Of(L)) {
  if (!m_pLimits) return;
  if (m_pLimits->m_iCallDepth == 0 && g_iMemoryTotal > m_pLimits->m_iMemoryMax) {
    // Over the cap before anything runs (the program's own pushes, or garbage not swept yet): what can be
    // reclaimed is, while no script of this state is running.
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
  if (g_Run.iDepth++ == 0) {
    g_Run.iInstructions = 0;
    g_Run.iMax = m_pLimits->m_iInstructionMax;
    if (iInstructionMax > 0 && iInstructionMax < g_Run.iMax) g_Run.iMax = iInstructionMax;
    g_Run.bSpent = false;
    ++g_Run.uSerial;
  }
  if (m_pLimits->m_iCallDepth++ == 0) {
    m_pLimits->m_pCalledThread = L;
    m_pLimits->m_bMemoryRefused = false;
    // Called in the middle of a call whose budget is spent (a script's error handler starting an effect), it
    // stops at once like the rest of that call.
    ArmHook(L, g_Run.bSpent ? 1 : kHookEvery);
  }
}

LuaLimits::CallScope::~CallScope() {
  if (!m_pLimits) return;
  const bool bSpent = g_Run.bSpent;
  if (--g_Run.iDepth == 0) g_Run.bSpent = false;
  if (--m_pLimits->m_iCallDepth > 0) return;
  m_pLimits->m_pCalledThread = nullptr;
  if (bSpent) ArmHook(m_pState, kHookEvery);
  if (m_pLimits->m_bMemoryRefused) {
    // Lua 5.1 has no emergency collection: what the failed script left behind is reclaimed now, outside any
    // run of this state, so that its next script starts with the room it had.
    m_pLimits->m_bMemoryRefused = false;
    lua_gc(m_pState, LUA_GCCOLLECT, 0);
  }
}

} // namespace lw
