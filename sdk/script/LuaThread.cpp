#include "sdk/script/LuaThread.h"

#include <cstddef>
#include <cstdint>

namespace lw {

namespace {

// Lua 5.1's records as its lstate.h and lobject.h declare them, member for member: only ever read and written
// through LuaRestartThread, and only once CheckLayout has found them where the library keeps them.
union MirrorValue {
  void* m_pObject;
  void* m_pLight;
  lua_Number m_dNumber;
  int m_iBoolean;
};
struct MirrorTValue {
  MirrorValue m_Value;
  int m_iType;
};
struct MirrorCallInfo {
  MirrorTValue* m_pBase;
  MirrorTValue* m_pFunc;
  MirrorTValue* m_pTop;
  const void* m_pSavedPc;
  int m_iResults;
  int m_iTailCalls;
};
struct MirrorGlobal {
  void** m_ppStrings;
  uint32_t m_uStringsUsed;
  int m_iStringsSize;
  lua_Alloc m_fnAlloc;
  void* m_pAllocData;
};
struct MirrorState {
  void* m_pNext;
  unsigned char m_uType;
  unsigned char m_uMarked;
  unsigned char m_uStatus;
  MirrorTValue* m_pTop;
  MirrorTValue* m_pBase;
  MirrorGlobal* m_pGlobal;
  MirrorCallInfo* m_pCi;
  const void* m_pSavedPc;
  MirrorTValue* m_pStackLast;
  MirrorTValue* m_pStack;
  MirrorCallInfo* m_pEndCi;
  MirrorCallInfo* m_pBaseCi;
  int m_iStackSize;
  int m_iCiSize;
  unsigned short m_uCCalls;
  unsigned short m_uBaseCCalls;
  unsigned char m_uHookMask;
  unsigned char m_uAllowHook;
  int m_iBaseHookCount;
  int m_iHookCount;
  lua_Hook m_fnHook;
  MirrorTValue m_Globals;
  MirrorTValue m_Env;
  void* m_pOpenUpvalues;
  void* m_pGcList;
  void* m_pErrorJump;
  ptrdiff_t m_iErrorFunction;
};

MirrorState* Mirror(lua_State* co) { return reinterpret_cast<MirrorState*>(co); }

// What lua_newthread leaves: no call running, an empty stack above the base function's slot, no C call counted,
// hooks allowed (an error raised by a hook, the instruction budget's, leaves them off on a coroutine).
void Reset(MirrorState* m) {
  m->m_uStatus = 0;
  m->m_uAllowHook = 1;
  m->m_pCi = m->m_pBaseCi;
  m->m_pBase = m->m_pBaseCi->m_pBase;
  m->m_pTop = m->m_pBase;
  m->m_uCCalls = 0;
  m->m_uBaseCCalls = 0;
  m->m_iErrorFunction = 0;
}

int YieldHere(lua_State* L) { return lua_yield(L, 0); }
void SeeHook(lua_State*, lua_Debug*) {}
void RaiseHook(lua_State* L, lua_Debug*) { luaL_error(L, "stopped by a hook"); }

// A coroutine stopped by the chunk (yielded or failed), checked against what the API says of it, then reset and
// made to run a new function to its end. False at the first difference.
bool StopResetAndRerun(lua_State* L, const char* sChunk, int iStopStatus, bool bOpenUpvalue) {
  lua_State* co = lua_newthread(L);
  MirrorState* m = Mirror(co);
  if (luaL_loadstring(co, sChunk) != 0 || lua_resume(co, 0) != iStopStatus) return false;
  if (m->m_uStatus != iStopStatus || lua_status(co) != iStopStatus || m->m_pCi == m->m_pBaseCi) return false;
  if ((m->m_pOpenUpvalues != nullptr) != bOpenUpvalue) return false;
  if (bOpenUpvalue) return true;
  Reset(m);
  lua_settop(co, 0);
  lua_Debug ar;
  if (lua_status(co) != 0 || lua_getstack(co, 0, &ar) != 0) return false;
  if (luaL_loadstring(co, "return 6 * 7") != 0 || lua_resume(co, 0) != 0) return false;
  return lua_gettop(co) == 1 && lua_tonumber(co, 1) == 42;
}

// Whether the library keeps its records where the mirrors above say: every member the reset touches, and those
// around them, compared with what the API answers for threads of a scratch state.
bool CheckLayout() {
  lua_State* L = luaL_newstate();
  if (!L) return false;
  lua_State* co = lua_newthread(L);
  const MirrorState* m = Mirror(co);
  void* pData = nullptr;
  const lua_Alloc fnAlloc = lua_getallocf(co, &pData);
  bool bOk = m->m_pGlobal && m->m_pGlobal->m_fnAlloc == fnAlloc && m->m_pGlobal->m_pAllocData == pData;
  lua_sethook(co, SeeHook, LUA_MASKCOUNT, 4321);
  bOk = bOk && m->m_fnHook == SeeHook && m->m_iBaseHookCount == 4321 && m->m_iHookCount == 4321 &&
        m->m_uHookMask == LUA_MASKCOUNT;
  lua_sethook(co, nullptr, 0, 0);
  bOk = bOk && m->m_uStatus == 0 && m->m_pCi == m->m_pBaseCi && m->m_pBase == m->m_pBaseCi->m_pBase &&
        m->m_pTop == m->m_pBase && m->m_pStack + 1 == m->m_pBase && m->m_uCCalls == 0 && m->m_uAllowHook == 1 &&
        !m->m_pOpenUpvalues;
  lua_pushnil(co);
  lua_pushboolean(co, 1);
  bOk = bOk && m->m_pTop - m->m_pBase == 2 && m->m_pTop[-1].m_iType == LUA_TBOOLEAN;
  lua_settop(co, 0);
  lua_getfenv(L, -1);  // a thread's environment is its globals
  bOk = bOk && m->m_Globals.m_iType == LUA_TTABLE && m->m_Globals.m_Value.m_pObject == lua_topointer(L, -1);
  lua_pop(L, 2);
  lua_pushcfunction(L, YieldHere);
  lua_setfield(L, LUA_GLOBALSINDEX, "y");
  // An error raised by a hook leaves hooks off on a coroutine; the reset turns them on again.
  lua_State* pHooked = lua_newthread(L);
  lua_sethook(pHooked, RaiseHook, LUA_MASKCOUNT, 1);
  for (int i = 0; i < 2 && bOk; ++i) {
    bOk = luaL_loadstring(pHooked, "while true do end") == 0 && lua_resume(pHooked, 0) == LUA_ERRRUN &&
          Mirror(pHooked)->m_uAllowHook == 0;
    Reset(Mirror(pHooked));
    lua_settop(pHooked, 0);
  }
  lua_pop(L, 1);
  bOk = bOk && StopResetAndRerun(L, "local x = 1 y() return x", LUA_YIELD, false) &&
        StopResetAndRerun(L, "local x = 1 local function f() return x end y() return f", LUA_YIELD, true) &&
        StopResetAndRerun(L, "local t = {} error('stop')", LUA_ERRRUN, false);
  lua_close(L);
  return bOk;
}

} // namespace

bool LuaCanRestartStoppedThreads() {
  static const bool s_bKnownLayout = CheckLayout();
  return s_bKnownLayout;
}

bool LuaRestartThread(lua_State* co) {
  if (!co) return false;
  const int iStatus = lua_status(co);
  lua_Debug ar;
  if (iStatus == 0) {
    // Running, or waiting on a coroutine it resumed: never touched.
    if (lua_getstack(co, 0, &ar) != 0) return false;
    lua_settop(co, 0);
    return true;
  }
  if (!LuaCanRestartStoppedThreads()) return false;
  MirrorState* m = Mirror(co);
  // A closure made in the stopped call still points into the stack; it would read what the next call puts there.
  if (m->m_pOpenUpvalues) return false;
  Reset(m);
  return true;
}

} // namespace lw
