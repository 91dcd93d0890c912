#include "sdk/script/LuaLimits.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <lua5.1/lauxlib.h>

#include "sdk/core/TPlatform.h"

namespace lw {

namespace {

// The hook runs every this many instructions: rare enough to cost nothing measurable, often enough that a spent
// budget is noticed at once.
const int kHookEvery = 1000;
static_assert(LuaLimits::kThreadCost >= kHookEvery, "a new coroutine may run this many instructions unseen");

// Between two looks at the clock, the hook lets the VM work on at most about this many bytes of the largest block
// the state holds, once per instruction (a tenth of a second at worst): while the state holds blocks larger than
// kPeriodBytes / kHookEvery (long strings, large tables), the period is shorter. The game's own states hold no
// block near that, and keep the full period.
const size_t kPeriodBytes = size_t(256) << 20;

// The outermost call the program is making into any limited state, with the calls nested in it: they all spend
// one budget, whatever states they run in.
struct Run {
  int iDepth = 0;
  long long iInstructions = 0;
  long long iMax = 0;
  bool bSpent = false;
  // Spent by the clock rather than by the count.
  bool bOutOfTime = false;
  uint64_t uSerial = 0;
  // The time the call may take, and when it started by the monotonic clock and, once it has been read, by the
  // thread's (see PastDeadline).
  int64_t iTimeMaxNs = 0;
  int64_t iStartNs = 0;
  int64_t iThreadStartNs = 0;
  bool bThreadClockRead = false;
  // Charges from library functions look at the clock once this many instructions are counted.
  long long iNextClockCheck = 0;
};
Run g_Run;

int64_t ClockNs(clockid_t clock) {
  timespec now;
  if (clock_gettime(clock, &now) != 0) return 0;
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A call's first look at the thread's clock comes once it has lasted this long: a hundredth of the shortest time a
// call may take.
const int64_t kFirstThreadClockNs = LuaLimits::kMinCallMs * 1000000 / 100;

// What counts is the processor time the game's thread has had: what a script costs, whatever else the machine
// runs meanwhile (a wall clock would stop a script for the time a loaded machine gave to other programs). It
// takes a system call to read, while the monotonic clock does not, and nearly every call ends within microseconds:
// no call reads it before it has lasted kFirstThreadClockNs by the monotonic clock. What ran before that first
// reading is counted as if the thread had had the processor all along (it cannot have had more than the time that
// passed), so a call does not run past its time; on a loaded machine it may be stopped those few milliseconds
// early. A call whose first look comes after half its time or more (the program was stopped and continued, or the
// machine gave the thread no processor for that long: the hook looks every thousand instructions) is counted half
// its time only, so that a pause of the whole program never stops the script it fell in; work hidden from the hook
// that long (one long call of the program's) may then run over by what exceeds that half.
// Afterwards the thread's clock is only read once the time that passed is over the call's time.
bool PastDeadline() {
  g_Run.iNextClockCheck = g_Run.iInstructions + kHookEvery;
  const int64_t iPassedNs = ClockNs(CLOCK_MONOTONIC) - g_Run.iStartNs;
  if (!g_Run.bThreadClockRead) {
    if (iPassedNs <= kFirstThreadClockNs) return false;
    g_Run.bThreadClockRead = true;
    g_Run.iThreadStartNs = ClockNs(CLOCK_THREAD_CPUTIME_ID) - std::min(iPassedNs, g_Run.iTimeMaxNs / 2);
    return false;
  }
  if (iPassedNs <= g_Run.iTimeMaxNs) return false;
  return ClockNs(CLOCK_THREAD_CPUTIME_ID) - g_Run.iThreadStartNs > g_Run.iTimeMaxNs;
}

// The size class of a block: c for sizes from 2^c up to twice that.
int SizeClass(size_t iSize) { return 63 - __builtin_clzll(static_cast<unsigned long long>(iSize)); }

// What every limited state holds together.
size_t g_iMemoryTotal = 0;

// Counts the changes of the platform configuration.
uint64_t g_uConfigVersion = 0;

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

// In a shared state every block carries the account it is charged to in front of what Lua sees. The header keeps
// the alignment Lua needs for its own blocks (a double, a pointer, a long).
union BlockHeader {
  uint32_t m_uAccount;
  double m_dAlign;
  void* m_pAlign;
  long m_lAlign;
};

} // namespace

LuaLimits::LuaLimits() {
  m_iMemoryMax = static_cast<size_t>(ConfigNumber("scriptmemorymax", static_cast<long long>(kDefaultMemoryMax)));
  m_iConfiguredMemoryMax = m_iMemoryMax;
  m_iInstructionMax = ConfigNumber("scriptinstructionmax", kDefaultInstructionMax);
  m_uConfigVersion = g_uConfigVersion;
}

lua_State* LuaLimits::MakeState(LuaLimits* pLimits, lua_Alloc fnAlloc) {
  lua_State* L = lua_newstate(fnAlloc, pLimits);
  if (!L) {
    delete pLimits;
    return nullptr;
  }
  ArmHook(L, kHookEvery);
  return L;
}

lua_State* LuaLimits::NewState() { return MakeState(new LuaLimits(), Allocate); }

lua_State* LuaLimits::NewSharedState() {
  LuaLimits* pLimits = new LuaLimits();
  pLimits->m_bAccounts = true;
  // The configured cap becomes every script's; the state itself is only as large as its scripts together.
  Account own;
  own.m_iMax = pLimits->m_iMemoryMax;
  own.m_bOpen = true;
  pLimits->m_vAccounts.push_back(own);
  pLimits->m_iMemoryMax = SIZE_MAX;
  return MakeState(pLimits, AllocateShared);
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
  lua_Alloc fnAlloc = lua_getallocf(L, &pUserData);
  return fnAlloc == Allocate || fnAlloc == AllocateShared ? static_cast<LuaLimits*>(pUserData) : nullptr;
}

void LuaLimits::SetMemoryMax(size_t iBytes) {
  if (iBytes > 0) m_iMemoryMax = iBytes;
}

void LuaLimits::SetInstructionMax(long long iInstructions) {
  if (iInstructions <= 0) return;
  m_iInstructionMax = iInstructions;
  m_bInstructionMaxConfigured = false;
}

uint64_t LuaLimits::GetRunSerial() { return g_Run.uSerial; }

void LuaLimits::ConfigurationChanged() { ++g_uConfigVersion; }

size_t LuaLimits::GetTotalMemoryUsed() { return g_iMemoryTotal; }

bool LuaLimits::IsBudgetSpent() const { return g_Run.bSpent; }

bool LuaLimits::Refuses(size_t iGrowth, const Account* pAccount) {
  // Lua relies on a shrink never failing; only growth during a run is refused.
  return m_iCallDepth > 0 && !HasRoom(iGrowth, pAccount);
}

bool LuaLimits::HasRoom(size_t iGrowth, const Account* pAccount) const {
  if (m_iMemoryUsed > m_iMemoryMax || iGrowth > m_iMemoryMax - m_iMemoryUsed) return false;
  // A script starting many states (particle effects) gets no more room than one state.
  if (g_iMemoryTotal > m_iConfiguredMemoryMax || iGrowth > m_iConfiguredMemoryMax - g_iMemoryTotal) return false;
  return !pAccount || (pAccount->m_iUsed <= pAccount->m_iMax && iGrowth <= pAccount->m_iMax - pAccount->m_iUsed);
}

bool LuaLimits::HasRoomForNewAccount(size_t iBytes) const {
  if (!m_bAccounts) return HasRoom(iBytes, nullptr);
  // A new account starts empty, with account 0's cap (OpenAccount).
  Account fresh;
  fresh.m_iMax = m_vAccounts[0].m_iMax;
  return HasRoom(iBytes, &fresh);
}

void LuaLimits::FollowConfiguredBudget() {
  if (!m_bInstructionMaxConfigured || m_uConfigVersion == g_uConfigVersion) return;
  m_iInstructionMax = ConfigNumber("scriptinstructionmax", kDefaultInstructionMax);
  m_uConfigVersion = g_uConfigVersion;
}

long long LuaLimits::GetInstructionsLeft() {
  if (g_Run.iDepth == 0) {
    FollowConfiguredBudget();
    return m_iInstructionMax;
  }
  return g_Run.bSpent ? 0 : std::max(0LL, g_Run.iMax - g_Run.iInstructions);
}

void LuaLimits::CountInstructions(long long n) {
  if (g_Run.iDepth > 0 && !g_Run.bSpent && n > 0) g_Run.iInstructions += n;
}

void LuaLimits::CountSize(size_t iSize, int iDelta) {
  if (iSize == 0) return;
  const int iClass = SizeClass(iSize);
  m_aSizeClasses[iClass] = static_cast<uint32_t>(static_cast<int64_t>(m_aSizeClasses[iClass]) + iDelta);
  if (iDelta > 0 && iClass > m_iTopClass) {
    m_iTopClass = iClass;
    // A block this large can make every instruction that works on it slow: the running thread looks at the clock
    // sooner than the period it was given.
    if (m_iCallDepth > 0 && m_pRunningThread && lua_gethookcount(m_pRunningThread) > GetHookPeriod())
      ArmHook(m_pRunningThread, GetHookPeriod());
  }
  while (m_iTopClass > 0 && m_aSizeClasses[m_iTopClass] == 0) --m_iTopClass;
}

int LuaLimits::GetHookPeriod() const {
  const size_t iPeriod = kPeriodBytes >> std::min(m_iTopClass + 1, 63);
  return iPeriod >= static_cast<size_t>(kHookEvery) ? kHookEvery : iPeriod > 0 ? static_cast<int>(iPeriod) : 1;
}

void LuaLimits::CountBlock(size_t iOldSize, size_t iNewSize) {
  m_iMemoryUsed = m_iMemoryUsed - iOldSize + iNewSize;
  if (iNewSize > iOldSize) ++m_uAllocations;
  g_iMemoryTotal = g_iMemoryTotal - iOldSize + iNewSize;
  if (iOldSize != iNewSize) {
    CountSize(iOldSize, -1);
    CountSize(iNewSize, 1);
  }
  // A run's growth is charged without raising (an allocator cannot): over the budget, the thread running stops at
  // its next instruction.
  if (iNewSize > iOldSize && m_iCallDepth > 0 && !g_Run.bSpent) {
    g_Run.iInstructions += static_cast<long long>((iNewSize - iOldSize) / kAllocatedBytesPerInstruction);
    if (g_Run.iInstructions > g_Run.iMax && m_pRunningThread) ArmHook(m_pRunningThread, 1);
  }
}

void* LuaLimits::Allocate(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize) {
  auto* pLimits = static_cast<LuaLimits*>(pUserData);
  if (!pBlock) iOldSize = 0;
  if (iNewSize == 0) {
    std::free(pBlock);
    pLimits->CountBlock(iOldSize, 0);
    return nullptr;
  }
  if (iNewSize > iOldSize && pLimits->Refuses(iNewSize - iOldSize, nullptr)) {
    pLimits->m_bMemoryRefused = true;
    return nullptr;
  }
  void* pNew = std::realloc(pBlock, iNewSize);
  if (!pNew) return nullptr;
  pLimits->CountBlock(iOldSize, iNewSize);
  return pNew;
}

void* LuaLimits::AllocateShared(void* pUserData, void* pBlock, size_t iOldSize, size_t iNewSize) {
  auto* pLimits = static_cast<LuaLimits*>(pUserData);
  BlockHeader* pHeader = pBlock ? static_cast<BlockHeader*>(pBlock) - 1 : nullptr;
  if (!pBlock) iOldSize = 0;
  // A block stays charged to the account that made it, whoever grows or frees it.
  const uint32_t uAccount = pHeader ? pHeader->m_uAccount : pLimits->m_uRunningAccount;
  if (iNewSize == 0) {
    std::free(pHeader);
    pLimits->ChargeAccount(uAccount, iOldSize, 0);
    return nullptr;
  }
  if (iNewSize > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  if (iNewSize > iOldSize && pLimits->Refuses(iNewSize - iOldSize, &pLimits->m_vAccounts[uAccount])) {
    pLimits->m_bMemoryRefused = true;
    return nullptr;
  }
  auto* pNew = static_cast<BlockHeader*>(std::realloc(pHeader, sizeof(BlockHeader) + iNewSize));
  if (!pNew) return nullptr;
  pNew->m_uAccount = uAccount;
  pLimits->ChargeAccount(uAccount, iOldSize, iNewSize);
  return pNew + 1;
}

void LuaLimits::ChargeAccount(uint32_t uAccount, size_t iOldSize, size_t iNewSize) {
  CountBlock(iOldSize, iNewSize);
  Account& account = m_vAccounts[uAccount];
  account.m_iUsed = account.m_iUsed - iOldSize + iNewSize;
  // The last byte of a closed account's script is gone: the id can serve another script.
  if (iNewSize == 0 && iOldSize > 0 && account.m_iUsed == 0 && !account.m_bOpen && uAccount != 0)
    m_vFreeAccounts.push_back(uAccount);
}

size_t LuaLimits::GetRunningMemoryMax() const {
  return m_bAccounts ? m_vAccounts[m_uRunningAccount].m_iMax : m_iMemoryMax;
}

size_t LuaLimits::GetRunningMemoryUsed() const {
  return m_bAccounts ? m_vAccounts[m_uRunningAccount].m_iUsed : m_iMemoryUsed;
}

size_t LuaLimits::GetMemoryMaxFor(lua_State* L) const {
  return m_bAccounts ? m_vAccounts[GetThreadAccount(L)].m_iMax : m_iMemoryMax;
}

uint32_t LuaLimits::OpenAccount() {
  if (!m_bAccounts) return 0;
  Account account;
  account.m_iMax = m_vAccounts[0].m_iMax;
  account.m_bOpen = true;
  if (!m_vFreeAccounts.empty()) {
    const uint32_t uAccount = m_vFreeAccounts.back();
    m_vFreeAccounts.pop_back();
    m_vAccounts[uAccount] = account;
    return uAccount;
  }
  m_vAccounts.push_back(account);
  // The free ids never outnumber the accounts: with room for all of them, freeing one (the collector may free a
  // closed script's last block in the middle of any frame) never allocates.
  m_vFreeAccounts.reserve(m_vAccounts.capacity());
  return static_cast<uint32_t>(m_vAccounts.size() - 1);
}

void LuaLimits::CloseAccount(uint32_t uAccount) {
  if (!m_bAccounts || uAccount == 0 || uAccount >= m_vAccounts.size() || !m_vAccounts[uAccount].m_bOpen) return;
  m_vAccounts[uAccount].m_bOpen = false;
  if (m_vAccounts[uAccount].m_iUsed == 0) m_vFreeAccounts.push_back(uAccount);
}

void LuaLimits::SetAccountMemoryMax(uint32_t uAccount, size_t iBytes) {
  if (!m_bAccounts) {
    SetMemoryMax(iBytes);
  } else if (uAccount < m_vAccounts.size() && iBytes > 0) {
    m_vAccounts[uAccount].m_iMax = iBytes;
  }
}

size_t LuaLimits::GetAccountMemoryMax(uint32_t uAccount) const {
  if (!m_bAccounts) return m_iMemoryMax;
  return uAccount < m_vAccounts.size() ? m_vAccounts[uAccount].m_iMax : 0;
}

size_t LuaLimits::GetAccountMemoryUsed(uint32_t uAccount) const {
  if (!m_bAccounts) return m_iMemoryUsed;
  return uAccount < m_vAccounts.size() ? m_vAccounts[uAccount].m_iUsed : 0;
}

void LuaLimits::SetThreadAccount(lua_State* L, uint32_t uAccount) {
  if (!m_bAccounts || !L) return;
  if (uAccount == 0 || uAccount >= m_vAccounts.size()) {
    m_mThreadAccounts.erase(L);
  } else {
    m_mThreadAccounts[L] = uAccount;
  }
}

uint32_t LuaLimits::GetThreadAccount(lua_State* L) const {
  auto it = m_mThreadAccounts.find(L);
  return it == m_mThreadAccounts.end() ? 0 : it->second;
}

LuaLimits::AccountScope::AccountScope(lua_State* L, uint32_t uAccount) : m_pLimits(LuaLimits::Of(L)) {
  if (m_pLimits && !m_pLimits->m_bAccounts) m_pLimits = nullptr;
  if (!m_pLimits) return;
  m_uPrevious = m_pLimits->m_uRunningAccount;
  if (uAccount < m_pLimits->m_vAccounts.size()) m_pLimits->m_uRunningAccount = uAccount;
}

LuaLimits::AccountScope::~AccountScope() {
  if (m_pLimits) m_pLimits->m_uRunningAccount = m_uPrevious;
}

void LuaLimits::ArmHook(lua_State* L, int iEvery) { lua_sethook(L, CountHook, LUA_MASKCOUNT, iEvery); }

void LuaLimits::Stop(lua_State* L) {
  if (!g_Run.bSpent) g_Run.bOutOfTime = g_Run.iInstructions <= g_Run.iMax;
  g_Run.bSpent = true;
  // From now on this thread stops at its next instruction again, whatever pcall caught the error in between.
  ArmHook(L, 1);
  // Where the script is: the running Lua function, or the one that called the library function charging.
  lua_Debug ar;
  luaL_where(L, lua_getstack(L, 0, &ar) && lua_getinfo(L, "S", &ar) && *ar.what == 'C' ? 1 : 0);
  if (g_Run.bOutOfTime) {
    lua_pushfstring(L, "script stopped: it ran longer than %f instructions may in one call",
                    static_cast<lua_Number>(g_Run.iMax));
  } else {
    lua_pushfstring(L, "script stopped: it ran more than %f instructions in one call",
                    static_cast<lua_Number>(g_Run.iMax));
  }
  lua_concat(L, 2);
  lua_error(L);
}

void LuaLimits::CountHook(lua_State* L, lua_Debug* pInfo) {
  if (pInfo->event != LUA_HOOKCOUNT) return;
  LuaLimits* pLimits = Of(L);
  if (!pLimits || pLimits->m_iCallDepth == 0) return;
  if (!g_Run.bSpent) {
    const int iEvery = lua_gethookcount(L);
    g_Run.iInstructions += iEvery;
    // A thread stopped in an earlier call still has the every-instruction count; the state may have come to hold
    // larger blocks, or given them back, since this period began.
    const int iPeriod = pLimits->GetHookPeriod();
    if (iEvery != iPeriod) ArmHook(L, iPeriod);
    if (g_Run.iInstructions <= g_Run.iMax && !PastDeadline()) return;
  }
  Stop(L);
}

void LuaLimits::Charge(lua_State* L, long long n) {
  LuaLimits* pLimits = Of(L);
  if (!pLimits || pLimits->m_iCallDepth == 0) return;
  if (!g_Run.bSpent) {
    if (n > 0) g_Run.iInstructions += n;
    if (g_Run.iInstructions <= g_Run.iMax && (g_Run.iInstructions < g_Run.iNextClockCheck || !PastDeadline())) return;
  }
  Stop(L);
}

LuaLimits::RunningScope::RunningScope(lua_State* co) : m_pLimits(Of(co)) {
  if (!m_pLimits) return;
  m_pPrevious = m_pLimits->m_pRunningThread;
  m_pLimits->m_pRunningThread = co;
}

LuaLimits::RunningScope::~RunningScope() {
  if (m_pLimits) m_pLimits->m_pRunningThread = m_pPrevious;
}

void LuaLimits::Watch(lua_State* co) {
  if (LuaLimits* pLimits = co ? Of(co) : nullptr) ArmHook(co, pLimits->GetHookPeriod());
}

LuaLimits::CallScope::CallScope(lua_State* L) : CallScope(L, nullptr) {}

LuaLimits::CallScope::CallScope(lua_State* L, uint32_t uAccount, long long iInstructionMax)
    : m_pState(L), m_pLimits(Of(L)) {
  if (!m_pLimits) return;
  m_uPreviousAccount = m_pLimits->m_uRunningAccount;
  if (m_pLimits->m_bAccounts && uAccount < m_pLimits->m_vAccounts.size()) m_pLimits->m_uRunningAccount = uAccount;
  Enter(iInstructionMax);
}

LuaLimits::CallScope::CallScope(lua_State* L, Spent* pSpent) : m_pState(L), m_pLimits(Of(L)), m_pSpent(pSpent) {
  if (!m_pLimits) return;
  m_uPreviousAccount = m_pLimits->m_uRunningAccount;
  if (m_pLimits->m_bAccounts) {
    auto it = m_pLimits->m_mThreadAccounts.find(L);
    if (it != m_pLimits->m_mThreadAccounts.end()) m_pLimits->m_uRunningAccount = it->second;
  }
  Enter(0);
}

void LuaLimits::CallScope::Enter(long long iInstructionMax) {
  lua_State* L = m_pState;
  if (m_pLimits->m_iCallDepth == 0 && (m_pLimits->GetRunningMemoryUsed() > m_pLimits->GetRunningMemoryMax() ||
                                       g_iMemoryTotal > m_pLimits->m_iConfiguredMemoryMax)) {
    // Over the cap before anything runs (the program's own pushes, or garbage not swept yet): what can be
    // reclaimed is, while no script of this state is running.
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
  if (g_Run.iDepth++ == 0) {
    m_pLimits->FollowConfiguredBudget();
    g_Run.iInstructions = 0;
    g_Run.iMax = m_pLimits->m_iInstructionMax;
    if (iInstructionMax > 0 && iInstructionMax < g_Run.iMax) g_Run.iMax = iInstructionMax;
    g_Run.bSpent = false;
    g_Run.bOutOfTime = false;
    ++g_Run.uSerial;
    const long long iMs = std::max(kMinCallMs, g_Run.iMax / (1000000 / kInstructionNs));
    g_Run.iTimeMaxNs = iMs * 1000000;
    g_Run.iStartNs = ClockNs(CLOCK_MONOTONIC);
    g_Run.bThreadClockRead = false;
    g_Run.iNextClockCheck = kHookEvery;
    m_bOwnsBudget = true;
    if (m_pSpent) {
      // The run's earlier parts count as if they had just run: the thread's clock is read once a part, so that
      // what they spent is counted whole rather than as the half of PastDeadline's first look.
      const int64_t iSpentNs = std::max<int64_t>(0, m_pSpent->m_iTimeNs);
      g_Run.iInstructions = std::max(0LL, m_pSpent->m_iInstructions);
      g_Run.iStartNs -= iSpentNs;
      g_Run.bThreadClockRead = true;
      g_Run.iThreadStartNs = ClockNs(CLOCK_THREAD_CPUTIME_ID) - iSpentNs;
      g_Run.iNextClockCheck = g_Run.iInstructions + kHookEvery;
    }
  }
  m_pPreviousRunning = m_pLimits->m_pRunningThread;
  m_pLimits->m_pRunningThread = L;
  const bool bOutermost = m_pLimits->m_iCallDepth++ == 0;
  if (bOutermost) {
    m_pLimits->m_pCalledThread = L;
    m_pLimits->m_bMemoryRefused = false;
  }
  // Called in the middle of a call whose budget is spent (a script's error handler starting an effect), it stops at
  // once like the rest of that call. A nested call on another thread of the state (an effect started by an
  // effect's script, in the state they share) gets the hook as the outermost does; one on the thread running
  // keeps its count going.
  if (bOutermost || g_Run.bSpent || L != m_pPreviousRunning) ArmHook(L, g_Run.bSpent ? 1 : m_pLimits->GetHookPeriod());
}

LuaLimits::CallScope::~CallScope() {
  if (!m_pLimits) return;
  m_pLimits->m_uRunningAccount = m_uPreviousAccount;
  m_pLimits->m_pRunningThread = m_pPreviousRunning;
  const bool bSpent = g_Run.bSpent;
  if (m_bOwnsBudget && m_pSpent) {
    m_pSpent->m_iInstructions = g_Run.iInstructions;
    m_pSpent->m_iTimeNs = ClockNs(CLOCK_THREAD_CPUTIME_ID) - g_Run.iThreadStartNs;
  }
  if (--g_Run.iDepth == 0) g_Run.bSpent = false;
  if (--m_pLimits->m_iCallDepth > 0) return;
  m_pLimits->m_pCalledThread = nullptr;
  if (bSpent) ArmHook(m_pState, m_pLimits->GetHookPeriod());
  if (m_pLimits->m_bMemoryRefused) {
    // Lua 5.1 has no emergency collection: what the failed script left behind is reclaimed now, outside any
    // run of this state, so that its next script starts with the room it had.
    m_pLimits->m_bMemoryRefused = false;
    lua_gc(m_pState, LUA_GCCOLLECT, 0);
  }
}

} // namespace lw
