#ifndef SDK_SCRIPT_LUALIMITS_H
#define SDK_SCRIPT_LUALIMITS_H

#include <cstddef>
#include <lua5.1/lua.hpp>

namespace lw {

// What one Lua universe (a state and its coroutines) may spend, and what it has spent. Every state the program
// runs scripts in is made by NewState, so that a runaway script fails with a reported error instead of hanging or
// exhausting the machine:
// - memory: an allocator counts the bytes the state holds and refuses to grow past the cap while a script runs
//   (Lua then raises "not enough memory"). Outside a run, the program's own pushes are never refused: an
//   allocation failure there would have no protected call to land in.
// - instructions: a count hook charges every instruction run under one call made from C++ (nested calls share
//   the outermost one's budget). Once the budget is spent the hook raises on every instruction, so a pcall inside
//   the script cannot catch the error and carry on; the budget is given back when the outermost call returns.
// Both limits come from the platform configuration when the state is made: "scriptmemorymax" (bytes) and
// "scriptinstructionmax" (instructions per call).
class LuaLimits {
public:
  static constexpr size_t kDefaultMemoryMax = size_t(256) << 20;
  static constexpr long long kDefaultInstructionMax = 500000000LL;

  // A new state with the counting allocator and the hook; null (nothing to free) when even that fails.
  static lua_State* NewState();
  // Closes a state made by NewState and frees its record. A state made elsewhere is only closed.
  static void CloseState(lua_State* L);
  // The record of L's universe; null for a state not made by NewState (its calls then run unlimited).
  static LuaLimits* Of(lua_State* L);

  // 0 keeps the current value.
  void SetMemoryMax(size_t iBytes);
  void SetInstructionMax(long long iInstructions);
  size_t GetMemoryMax() const { return m_iMemoryMax; }
  long long GetInstructionMax() const { return m_iInstructionMax; }
  size_t GetMemoryUsed() const { return m_iMemoryUsed; }
  // True from the moment the budget ran out until the outermost call made from C++ returns.
  bool IsBudgetSpent() const { return m_bBudgetSpent; }

  // Brackets every protected call the program makes into L (LuaCall does it): the outermost scope starts a fresh
  // instruction budget, and leaving it rearms the hook of the thread that ran out, if any.
  class CallScope {
  public:
    explicit CallScope(lua_State* L);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    lua_State* m_pState;
    LuaLimits* m_pLimits;
  };

private:
  LuaLimits();
  static void* Allocate(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize);
  static void CountHook(lua_State* L, lua_Debug* pInfo);
  static void ArmHook(lua_State* L, int iEvery);

  size_t m_iMemoryUsed = 0;
  size_t m_iMemoryMax = kDefaultMemoryMax;
  long long m_iInstructions = 0;
  long long m_iInstructionMax = kDefaultInstructionMax;
  int m_iCallDepth = 0;
  bool m_bBudgetSpent = false;
  bool m_bMemoryRefused = false;
};

} // namespace lw

#endif // SDK_SCRIPT_LUALIMITS_H
