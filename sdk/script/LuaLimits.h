#ifndef SDK_SCRIPT_LUALIMITS_H
#define SDK_SCRIPT_LUALIMITS_H

#include <cstddef>
#include <cstdint>
#include <lua5.1/lua.hpp>
#include <unordered_map>
#include <vector>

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
//
// A shared state (NewSharedState) holds many small scripts, each on a thread of its own (TScriptPool): there the
// memory cap is each script's, through accounts. Every block the state allocates is charged to the account of the
// script that was running (or that the program was working for, AccountScope) until the block is freed, whoever
// frees it; a call made into a thread given an account (SetThreadAccount) runs under that account. Each account
// may hold "scriptmemorymax" bytes, as a state of its own could, and the state as a whole has no cap of its own.
class LuaLimits {
public:
  static constexpr size_t kDefaultMemoryMax = size_t(256) << 20;
  static constexpr long long kDefaultInstructionMax = 500000000LL;

  // A new state with the counting allocator and the hook; null (nothing to free) when even that fails.
  static lua_State* NewState();
  // The same with a memory account per script (see above); account 0 is the state's own.
  static lua_State* NewSharedState();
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

  // What the script running now may hold and holds: its account's in a shared state, else the state's.
  size_t GetRunningMemoryMax() const;
  size_t GetRunningMemoryUsed() const;
  // The cap a call into L runs under.
  size_t GetMemoryMaxFor(lua_State* L) const;

  // Accounts of a shared state (0 everywhere else). A new account starts with the configured cap; a closed one is
  // given out again once everything charged to it has been freed.
  uint32_t OpenAccount();
  void CloseAccount(uint32_t uAccount);
  void SetAccountMemoryMax(uint32_t uAccount, size_t iBytes);
  size_t GetAccountMemoryMax(uint32_t uAccount) const;
  size_t GetAccountMemoryUsed(uint32_t uAccount) const;
  // Calls into L (a thread of this state) run under the account from now on; 0 forgets the thread.
  void SetThreadAccount(lua_State* L, uint32_t uAccount);
  uint32_t GetThreadAccount(lua_State* L) const;
  bool HasAccounts() const { return m_bAccounts; }

  // Charges what the program allocates in the state meanwhile (a new thread, a script's globals) to an account.
  class AccountScope {
  public:
    AccountScope(lua_State* L, uint32_t uAccount);
    ~AccountScope();
    AccountScope(const AccountScope&) = delete;
    AccountScope& operator=(const AccountScope&) = delete;

  private:
    LuaLimits* m_pLimits;
    uint32_t m_uPrevious = 0;
  };

  // Brackets every protected call the program makes into L (LuaCall does it): the outermost scope starts a fresh
  // instruction budget, and leaving it rearms the hook of the thread that ran out, if any.
  class CallScope {
  public:
    explicit CallScope(lua_State* L);
    // The same, charging the call to that account: a caller that knows its script's account need not have the
    // thread looked up (a sprite's frame step).
    CallScope(lua_State* L, uint32_t uAccount);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    void Enter();

    lua_State* m_pState;
    LuaLimits* m_pLimits;
    uint32_t m_uPreviousAccount = 0;
  };

private:
  struct Account {
    size_t m_iUsed = 0;
    size_t m_iMax = 0;
    bool m_bOpen = false;
  };

  LuaLimits();
  static void* Allocate(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize);
  static void* AllocateShared(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize);
  static lua_State* MakeState(LuaLimits* pLimits, lua_Alloc fnAlloc);
  // Whether a growth of iGrowth bytes is refused now (only while a script runs), for the state and the account.
  bool Refuses(size_t iGrowth, const Account* pAccount);
  void Charge(uint32_t uAccount, size_t iOldSize, size_t iNewSize);
  static void CountHook(lua_State* L, lua_Debug* pInfo);
  static void ArmHook(lua_State* L, int iEvery);

  size_t m_iMemoryUsed = 0;
  size_t m_iMemoryMax = kDefaultMemoryMax;
  long long m_iInstructions = 0;
  long long m_iInstructionMax = kDefaultInstructionMax;
  int m_iCallDepth = 0;
  bool m_bBudgetSpent = false;
  bool m_bMemoryRefused = false;

  // Shared states only.
  bool m_bAccounts = false;
  uint32_t m_uRunningAccount = 0;
  std::vector<Account> m_vAccounts;
  std::vector<uint32_t> m_vFreeAccounts;
  std::unordered_map<const lua_State*, uint32_t> m_mThreadAccounts;
};

} // namespace lw

#endif // SDK_SCRIPT_LUALIMITS_H
