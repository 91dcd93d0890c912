#include "bench/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> g_uAllocations{0};
std::atomic<uint64_t> g_uHeapBlocks{0};

// The trace's stacks live in fixed tables: recording one must not allocate.
const int kTraceDepth = 20;
const int kTraceSlots = 16384;
struct TracedStack {
  void* apFrames[kTraceDepth];
  int iDepth;
  uint64_t uKept;
  uint64_t uPending;
};
TracedStack g_aStacks[kTraceSlots];
int g_iStacks = 0;
std::atomic<bool> g_bTracing{false};
// What the trace follows: the C++ allocations (Allocate), or with BW_BENCH_ALLOC_TRACE=heap every C heap block of
// any thread (the forms of malloc at the end of this file).
std::atomic<bool> g_bTracingHeap{false};
// Blocks of other threads may be recorded at the same time as the bench's.
std::atomic_flag g_traceLock = ATOMIC_FLAG_INIT;
thread_local bool t_bInTrace = false;

void Record() {
  if (!g_bTracing.load(std::memory_order_relaxed) || t_bInTrace) return;
  t_bInTrace = true;
  while (g_traceLock.test_and_set(std::memory_order_acquire)) {
  }
  void* apFrames[kTraceDepth + 2];
  // The first two frames are Record and Allocate (or the form of malloc that counted the block).
  const int iDepth = std::max(0, backtrace(apFrames, kTraceDepth + 2) - 2);
  int i = 0;
  for (; i < g_iStacks; ++i) {
    if (g_aStacks[i].iDepth == iDepth &&
        std::memcmp(g_aStacks[i].apFrames, apFrames + 2, sizeof(void*) * static_cast<size_t>(iDepth)) == 0)
      break;
  }
  if (i == g_iStacks && g_iStacks < kTraceSlots) {
    std::memcpy(g_aStacks[i].apFrames, apFrames + 2, sizeof(void*) * static_cast<size_t>(iDepth));
    g_aStacks[i].iDepth = iDepth;
    ++g_iStacks;
  }
  if (i < g_iStacks) ++g_aStacks[i].uPending;
  g_traceLock.clear(std::memory_order_release);
  t_bInTrace = false;
}

void* Allocate(std::size_t uSize) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  return std::malloc(uSize ? uSize : 1);
}

void* AllocateAligned(std::size_t uSize, std::align_val_t eAlign) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  if (!g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  const std::size_t uAlign = static_cast<std::size_t>(eAlign);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(uAlign, (uSize + uAlign - 1) / uAlign * uAlign);
}

} // namespace

namespace bench {

uint64_t AllocationCount() { return g_uAllocations.load(std::memory_order_relaxed); }

uint64_t HeapBlockCount() { return g_uHeapBlocks.load(std::memory_order_relaxed); }

bool AllocationTraceWanted() { return std::getenv("BW_BENCH_ALLOC_TRACE") != nullptr; }

void OpenAllocationTrace() {
  if (!AllocationTraceWanted()) return;
  // backtrace loads its unwinder on its first call, which allocates: once, outside any window.
  static const bool s_bWarm = [] {
    void* apFrames[2];
    return backtrace(apFrames, 2) > 0;
  }();
  (void)s_bWarm;
  g_bTracingHeap = std::strncmp(std::getenv("BW_BENCH_ALLOC_TRACE"), "heap", 4) == 0;
  for (int i = 0; i < g_iStacks; ++i) g_aStacks[i].uPending = 0;
  g_bTracing = true;
}

void CloseAllocationTrace(bool bKeep) {
  if (!g_bTracing) return;
  g_bTracing = false;
  while (g_traceLock.test_and_set(std::memory_order_acquire)) {
  }
  g_traceLock.clear(std::memory_order_release);
  for (int i = 0; i < g_iStacks; ++i) {
    if (bKeep) g_aStacks[i].uKept += g_aStacks[i].uPending;
    g_aStacks[i].uPending = 0;
  }
}

void PrintAllocationTrace(FILE* pOut, int iTop, uint64_t uWindows) {
  if (!AllocationTraceWanted()) return;
  // A number in the variable ("60", or "heap60" for the C heap) asks for that many stacks.
  const char* pcWanted = std::getenv("BW_BENCH_ALLOC_TRACE");
  if (std::strncmp(pcWanted, "heap", 4) == 0) pcWanted += 4;
  if (const int iWanted = std::atoi(pcWanted); iWanted > 0) iTop = iWanted;
  std::vector<int> vOrder;
  for (int i = 0; i < g_iStacks; ++i)
    if (g_aStacks[i].uKept) vOrder.push_back(i);
  std::sort(vOrder.begin(), vOrder.end(), [](int a, int b) { return g_aStacks[a].uKept > g_aStacks[b].uKept; });
  if (static_cast<int>(vOrder.size()) > iTop) vOrder.resize(static_cast<size_t>(iTop));
  // Each frame's source lines, through one addr2line per binary for every address the printed stacks hold (a
  // return address: one byte back is the call). Frames inlined into the same address come one a line.
  std::map<void*, std::string> mLines;
  std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> mByBinary;
  for (int i : vOrder) {
    for (int f = 0; f < g_aStacks[i].iDepth; ++f) {
      void* pFrame = g_aStacks[i].apFrames[f];
      Dl_info info;
      const uintptr_t uAddress = reinterpret_cast<uintptr_t>(pFrame) - 1;
      if (mLines.count(pFrame) || !dladdr(reinterpret_cast<void*>(uAddress), &info) || !info.dli_fname) continue;
      mLines[pFrame];
      mByBinary[info.dli_fname].emplace_back(pFrame, uAddress - reinterpret_cast<uintptr_t>(info.dli_fbase));
    }
  }
  for (const auto& binary : mByBinary) {
    // Batches small enough for one command line.
    for (size_t uFrom = 0; uFrom < binary.second.size(); uFrom += 400) {
      const size_t uTo = std::min(binary.second.size(), uFrom + 400);
      std::string sCommand = "addr2line -a -C -f -i -s -e '" + binary.first + "'";
      for (size_t u = uFrom; u < uTo; ++u) {
        char acOffset[32];
        std::snprintf(acOffset, sizeof(acOffset), " %#llx", static_cast<unsigned long long>(binary.second[u].second));
        sCommand += acOffset;
      }
      sCommand += " 2>/dev/null";
      FILE* pPipe = popen(sCommand.c_str(), "r");
      if (!pPipe) continue;
      // The output: an address line ("0x..."), then pairs of function and file lines.
      std::vector<std::string> vLines;
      char acBuffer[1024];
      while (std::fgets(acBuffer, sizeof(acBuffer), pPipe)) {
        std::string sLine = acBuffer;
        if (!sLine.empty() && sLine.back() == '\n') sLine.pop_back();
        vLines.push_back(sLine);
      }
      pclose(pPipe);
      size_t uAddress = uFrom - 1;
      std::string sFunction;
      bool bFunction = true;
      for (const std::string& sLine : vLines) {
        if (sLine.rfind("0x", 0) == 0 && bFunction) {
          if (++uAddress >= uTo) break;
          continue;
        }
        if (uAddress < uFrom || uAddress >= uTo) continue;
        if (bFunction) {
          sFunction = sLine;
        } else {
          std::string& sOut = mLines[binary.second[uAddress].first];
          sOut += sFunction.substr(0, 160) + " " + sLine + "\n";
        }
        bFunction = !bFunction;
      }
    }
  }
  std::fprintf(pOut, "allocations by call stack, per kept window (%llu windows):\n",
               static_cast<unsigned long long>(uWindows));
  for (int i : vOrder) {
    std::fprintf(pOut, "%8.4f\n", static_cast<double>(g_aStacks[i].uKept) / static_cast<double>(uWindows ? uWindows : 1));
    for (int f = 0; f < g_aStacks[i].iDepth; ++f) {
      const std::string& sLines = mLines[g_aStacks[i].apFrames[f]];
      for (size_t uAt = 0; uAt < sLines.size();) {
        size_t uEnd = sLines.find('\n', uAt);
        if (uEnd == std::string::npos) uEnd = sLines.size();
        std::fprintf(pOut, "           %.*s\n", static_cast<int>(std::min<size_t>(uEnd - uAt, 200)), sLines.c_str() + uAt);
        uAt = uEnd + 1;
      }
      // The bench's own frame ends the stack worth reading.
      if (sLines.find("BM_") != std::string::npos) break;
    }
  }
}

} // namespace bench

void* operator new(std::size_t uSize) {
  if (void* p = Allocate(uSize)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t uSize) { return operator new(uSize); }
void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept { return Allocate(uSize); }
void* operator new[](std::size_t uSize, const std::nothrow_t&) noexcept { return Allocate(uSize); }
void* operator new(std::size_t uSize, std::align_val_t eAlign) {
  if (void* p = AllocateAligned(uSize, eAlign)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t uSize, std::align_val_t eAlign) { return operator new(uSize, eAlign); }
void* operator new(std::size_t uSize, std::align_val_t eAlign, const std::nothrow_t&) noexcept {
  return AllocateAligned(uSize, eAlign);
}
void* operator new[](std::size_t uSize, std::align_val_t eAlign, const std::nothrow_t&) noexcept {
  return AllocateAligned(uSize, eAlign);
}

// These deletes free what the news above took from malloc; the compiler, seeing both inlined into the printer's
// containers, takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// The C library's own allocator under the names it exports for this, so that the forms below count each block and
// hand it on; free is the library's, untouched.
extern "C" {
void* __libc_malloc(std::size_t uSize);
void* __libc_calloc(std::size_t uCount, std::size_t uSize);
void* __libc_realloc(void* pBlock, std::size_t uSize);
void* __libc_memalign(std::size_t uAlign, std::size_t uSize);

void* malloc(std::size_t uSize) noexcept {
  g_uHeapBlocks.fetch_add(1, std::memory_order_relaxed);
  if (g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  return __libc_malloc(uSize);
}
void* calloc(std::size_t uCount, std::size_t uSize) noexcept {
  g_uHeapBlocks.fetch_add(1, std::memory_order_relaxed);
  if (g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  return __libc_calloc(uCount, uSize);
}
void* realloc(void* pBlock, std::size_t uSize) noexcept {
  if (uSize) {
    g_uHeapBlocks.fetch_add(1, std::memory_order_relaxed);
    if (g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  }
  return __libc_realloc(pBlock, uSize);
}
void* memalign(std::size_t uAlign, std::size_t uSize) noexcept {
  g_uHeapBlocks.fetch_add(1, std::memory_order_relaxed);
  if (g_bTracingHeap.load(std::memory_order_relaxed)) Record();
  return __libc_memalign(uAlign, uSize);
}
void* aligned_alloc(std::size_t uAlign, std::size_t uSize) noexcept { return memalign(uAlign, uSize); }
int posix_memalign(void** ppBlock, std::size_t uAlign, std::size_t uSize) noexcept {
  // The C library's checks: a power of two, a multiple of a pointer's size.
  if (uAlign % sizeof(void*) != 0 || (uAlign & (uAlign - 1)) != 0) return EINVAL;
  void* pBlock = memalign(uAlign, uSize);
  if (!pBlock) return ENOMEM;
  *ppBlock = pBlock;
  return 0;
}
}
