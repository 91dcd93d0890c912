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
// - instructions: a count hook charges every instruction run under one call made from C++, in every coroutine of
//   the state (new coroutines get the hook, and making one costs what a coroutine could run before its hook
//   first fires). The library functions whose work is not Lua instructions (pattern matching, building long
//   strings, sorting...) charge their work through Charge, and every byte a running script makes the state
//   allocate costs a little too. Once the budget is spent the hook raises on every instruction, so a pcall inside
//   the script cannot catch the error and carry on; the budget is given back when the outermost call returns.
// - time: some instructions of the VM itself work in proportion to their operands without allocating anything
//   (a concatenation whose result exists already copies and compares both texts; comparing long strings, turning
//   a long text into a number, walking a table's empty slots, passing thousands of arguments on). No hook can see
//   them one by one, so the budget also has the time its instructions would take (kInstructionNs each, never
//   less than kMinCallMs, in processor time of the thread running it): past it, the call stops as if it had run
//   out of instructions. The hook looks at the clock as it counts, and counts in shorter periods while the state holds large blocks (long strings, large
//   tables), so that a call overruns its time by a tenth of a second at most.
// - memory: an allocator counts the bytes the state holds and refuses to grow past the cap while a script runs
//   (Lua then raises "not enough memory"). Outside a run, the program's own pushes are never refused: an
//   allocation failure there would have no protected call to land in.
// Both are process-wide where states nest: a call into a state made while a call into another (or the same) state
// runs - an effect started by a script, whose particle script starts more - shares the budget of the outermost
// call, whatever state that is in; and the configured memory cap also bounds what every limited state holds
// together, so many small states cannot add up to many caps (SetMemoryMax narrows one state's own cap only).
// Both limits come from the platform configuration when the state is made: "scriptmemorymax" (bytes) and
// "scriptinstructionmax" (instructions per call). The instruction budget follows the configuration as it changes
// afterwards, unless SetInstructionMax chose the state's own: the pools' shared states live as long as the
// program, so a budget read once would be the one of whenever their first script ran.
//
// A shared state (NewSharedState) holds many small scripts, each on a thread of its own (TScriptPool): there the
// memory cap is each script's, through accounts. Every block the state allocates is charged to the account of the
// script that was running (or that the program was working for, AccountScope) until the block is freed, whoever
// frees it; a call made into a thread given an account (SetThreadAccount) runs under that account. Each account
// may hold "scriptmemorymax" bytes, as a state of its own could, and the state as a whole has no cap of its own
// beyond the one every limited state shares.
class LuaLimits {
public:
  static constexpr size_t kDefaultMemoryMax = size_t(256) << 20;
  static constexpr long long kDefaultInstructionMax = 500000000LL;
  // What a new coroutine costs: as many instructions as it may run before its count hook first fires.
  static constexpr long long kThreadCost = 1000;
  // Bytes a running script makes the state allocate per instruction charged, whatever made them (the VM's own
  // concatenation and table building have no library function to charge them).
  static constexpr size_t kAllocatedBytesPerInstruction = 4;
  // The time a call may run: its instruction budget at this many nanoseconds each (500,000,000 instructions: five
  // seconds; a script that allocates much, and the collector working for it, takes about that long per instruction
  // charged), but never less than kMinCallMs, so that a smaller budget (an animation step's) still leaves an
  // ordinary call room.
  static constexpr long long kInstructionNs = 10;
  static constexpr long long kMinCallMs = 250;

  // A new state with the counting allocator and the hook; null (nothing to free) when even that fails.
  static lua_State* NewState();
  // The same with a memory account per script (see above); account 0 is the state's own.
  static lua_State* NewSharedState();
  // Closes a state made by NewState and frees its record. A state made elsewhere is only closed.
  static void CloseState(lua_State* L);
  // The record of L's universe; null for a state not made by NewState (its calls then run unlimited).
  static LuaLimits* Of(lua_State* L);

  // Adds n instructions to the running call's count, for work a library function does in C. Over the budget,
  // it does what the hook does: the call is stopped with "script stopped", a Lua error that no pcall in the
  // script can get past for good. Raises, so only for C functions that Lua calls; does nothing outside a call
  // from the program and on a state not made by NewState.
  static void Charge(lua_State* L, long long n);
  // Puts the budget's hook on a coroutine made from C (coroutines made by scripts get it as they are made).
  static void Watch(lua_State* co);
  // Marks the coroutine co as the one running in its state while the scope lasts (the sandbox's coroutine.resume
  // and coroutine.wrap do it): when the state comes to hold a large block, the hook of the thread running then
  // is the one to count in shorter periods.
  class RunningScope {
  public:
    explicit RunningScope(lua_State* co);
    ~RunningScope();
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

  private:
    LuaLimits* m_pLimits;
    lua_State* m_pPrevious = nullptr;
  };
  // The serial number of the outermost call running now (0 when none ever ran): what counts "per call" for the
  // things scripts may only do so much of in one call.
  static uint64_t GetRunSerial();
  // The bytes every state made by NewState or NewSharedState holds together.
  static size_t GetTotalMemoryUsed();
  // The platform configuration changed (TPlatform calls it): the budgets that follow it are read again at their
  // next call.
  static void ConfigurationChanged();

  // 0 keeps the current value.
  void SetMemoryMax(size_t iBytes);
  void SetInstructionMax(long long iInstructions);
  size_t GetMemoryMax() const { return m_iMemoryMax; }
  long long GetInstructionMax() const { return m_iInstructionMax; }
  size_t GetMemoryUsed() const { return m_iMemoryUsed; }
  // The blocks the state has made or grown since it was made: what a frame that should allocate nothing is
  // checked against.
  uint64_t GetAllocationCount() const { return m_uAllocations; }
  // True from the moment the running call's budget ran out until the outermost call made from C++ returns.
  bool IsBudgetSpent() const;
  // The instructions a call into this state made now may still run: what is left of the running call's budget, or
  // a new call's whole budget when none runs.
  long long GetInstructionsLeft();
  // Adds n instructions to the running call's count (nothing when no call runs) without stopping it here: for what
  // the program did in a script's stead, after GetInstructionsLeft said it fits, so that the call's budget runs
  // out where it would have had the script run.
  void CountInstructions(long long n);
  // Whether a call made now, charged to a new account, could grow the state by iBytes without being refused: what
  // the program checks before doing in its stead what such a call would have done.
  bool HasRoomForNewAccount(size_t iBytes) const;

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

  // What a run the program resumes call after call has spent so far (a save run a frame's share at a time): its
  // instructions, and the processor time of the thread that ran them.
  struct Spent {
    long long m_iInstructions = 0;
    int64_t m_iTimeNs = 0;
  };

  // Brackets every protected call the program makes into L (LuaCall does it): the outermost scope in the process
  // starts a fresh instruction budget, and leaving it rearms the hook of the thread that ran out, if any. A scope
  // opened while another call runs shares that call's budget.
  class CallScope {
  public:
    explicit CallScope(lua_State* L);
    // The same for one part of a run: as the outermost call it starts with what pSpent says the run's earlier parts
    // spent, and leaving it records what the run has spent now, so that the run as a whole has one call's budget
    // of instructions and of time, however many parts it takes. Nested in another call, the running budget holds
    // and pSpent is left as it was.
    CallScope(lua_State* L, Spent* pSpent);
    // The same, charging the call to that account: a caller that knows its script's account need not have the
    // thread looked up (a sprite's frame step). When this is the outermost call, iInstructionMax (if not 0) is its
    // budget where it is smaller than the state's: a coroutine the program resumes step by step (an animation)
    // may ask for less per step. Nested in another call, the running budget holds instead.
    CallScope(lua_State* L, uint32_t uAccount, long long iInstructionMax = 0);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

  private:
    void Enter(long long iInstructionMax);

    lua_State* m_pState;
    LuaLimits* m_pLimits;
    uint32_t m_uPreviousAccount = 0;
    lua_State* m_pPreviousRunning = nullptr;
    Spent* m_pSpent = nullptr;
    // This scope began the budget (the outermost call in the process).
    bool m_bOwnsBudget = false;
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
  // Whether a growth of iGrowth bytes is refused now (only while a script runs), for every limited state together,
  // the state and the account.
  bool Refuses(size_t iGrowth, const Account* pAccount);
  // Whether those caps leave room for a growth of iGrowth bytes, whether a script runs or not.
  bool HasRoom(size_t iGrowth, const Account* pAccount) const;
  // Reads the instruction budget from the configuration again when it follows it and it changed.
  void FollowConfiguredBudget();
  // Counts a block changing size, and charges a run's growth to its instruction budget.
  void CountBlock(size_t iOldSize, size_t iNewSize);
  void ChargeAccount(uint32_t uAccount, size_t iOldSize, size_t iNewSize);
  static void CountHook(lua_State* L, lua_Debug* pInfo);
  static void ArmHook(lua_State* L, int iEvery);
  // Marks the budget spent and raises the error that stops the running call.
  static void Stop(lua_State* L);
  // The hook's period: fewer instructions between two looks at the clock while the state holds large blocks.
  int GetHookPeriod() const;
  // Counts a block of iSize bytes coming (iDelta 1) or going (-1) in the sizes the state holds.
  void CountSize(size_t iSize, int iDelta);

  size_t m_iMemoryUsed = 0;
  uint64_t m_uAllocations = 0;
  size_t m_iMemoryMax = kDefaultMemoryMax;
  // "scriptmemorymax" when the state was made: what every limited state may hold together while this one grows.
  size_t m_iConfiguredMemoryMax = kDefaultMemoryMax;
  long long m_iInstructionMax = kDefaultInstructionMax;
  // The configuration m_iInstructionMax was read from; false once SetInstructionMax chose it.
  uint64_t m_uConfigVersion = 0;
  bool m_bInstructionMaxConfigured = true;
  int m_iCallDepth = 0;
  // The thread the outermost scope on this state was opened with, alive while the scope lasts.
  lua_State* m_pCalledThread = nullptr;
  // The thread running now, while a call runs: the called one, or a coroutine it resumed.
  lua_State* m_pRunningThread = nullptr;
  // How many blocks the state holds of each size class (class c: from 2^c bytes to twice that), and the largest
  // class held.
  uint32_t m_aSizeClasses[64] = {};
  int m_iTopClass = 0;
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
