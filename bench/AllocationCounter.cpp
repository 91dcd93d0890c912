#include "bench/AllocationCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<uint64_t> g_uAllocations{0};

// The trace's stacks live in fixed tables: recording one must not allocate.
const int kTraceDepth = 14;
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
thread_local bool t_bInTrace = false;

void Record() {
  if (!g_bTracing.load(std::memory_order_relaxed) || t_bInTrace) return;
  t_bInTrace = true;
  void* apFrames[kTraceDepth + 2];
  // The first two frames are Record and Allocate.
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
  t_bInTrace = false;
}

void* Allocate(std::size_t uSize) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  return std::malloc(uSize ? uSize : 1);
}

void* AllocateAligned(std::size_t uSize, std::align_val_t eAlign) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  Record();
  const std::size_t uAlign = static_cast<std::size_t>(eAlign);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(uAlign, (uSize + uAlign - 1) / uAlign * uAlign);
}

} // namespace

namespace bench {

uint64_t AllocationCount() { return g_uAllocations.load(std::memory_order_relaxed); }

bool AllocationTraceWanted() { return std::getenv("BW_BENCH_ALLOC_TRACE") != nullptr; }

void OpenAllocationTrace() {
  if (!AllocationTraceWanted()) return;
  // backtrace loads its unwinder on its first call, which allocates: once, outside any window.
  static const bool s_bWarm = [] {
    void* apFrames[2];
    return backtrace(apFrames, 2) > 0;
  }();
  (void)s_bWarm;
  for (int i = 0; i < g_iStacks; ++i) g_aStacks[i].uPending = 0;
  g_bTracing = true;
}

void CloseAllocationTrace(bool bKeep) {
  if (!g_bTracing) return;
  g_bTracing = false;
  for (int i = 0; i < g_iStacks; ++i) {
    if (bKeep) g_aStacks[i].uKept += g_aStacks[i].uPending;
    g_aStacks[i].uPending = 0;
  }
}

void PrintAllocationTrace(FILE* pOut, int iTop, uint64_t uWindows) {
  if (!AllocationTraceWanted()) return;
  std::vector<int> vOrder;
  for (int i = 0; i < g_iStacks; ++i)
    if (g_aStacks[i].uKept) vOrder.push_back(i);
  std::sort(vOrder.begin(), vOrder.end(), [](int a, int b) { return g_aStacks[a].uKept > g_aStacks[b].uKept; });
  if (static_cast<int>(vOrder.size()) > iTop) vOrder.resize(static_cast<size_t>(iTop));
  std::fprintf(pOut, "allocations by call stack, per kept window (%llu windows):\n",
               static_cast<unsigned long long>(uWindows));
  for (int i : vOrder) {
    std::fprintf(pOut, "%8.2f\n", static_cast<double>(g_aStacks[i].uKept) / static_cast<double>(uWindows ? uWindows : 1));
    // Each frame's source line, through addr2line on the binary the address lies in (a return address: one
    // byte back is the call).
    for (int f = 0; f < g_aStacks[i].iDepth; ++f) {
      Dl_info info;
      const uintptr_t uAddress = reinterpret_cast<uintptr_t>(g_aStacks[i].apFrames[f]) - 1;
      if (!dladdr(reinterpret_cast<void*>(uAddress), &info) || !info.dli_fname) continue;
      const uintptr_t uOffset = uAddress - reinterpret_cast<uintptr_t>(info.dli_fbase);
      char acOffset[32];
      std::snprintf(acOffset, sizeof(acOffset), "%#llx", static_cast<unsigned long long>(uOffset));
      const std::string sCommand =
          "addr2line -C -f -i -s -e '" + std::string(info.dli_fname) + "' " + acOffset + " 2>/dev/null | paste -d' ' - -";
      std::string sLine;
      if (FILE* pPipe = popen(sCommand.c_str(), "r")) {
        char acBuffer[512];
        while (std::fgets(acBuffer, sizeof(acBuffer), pPipe)) sLine += acBuffer;
        pclose(pPipe);
      }
      // Frames inlined into the same address come one a line.
      for (size_t uAt = 0; uAt < sLine.size();) {
        size_t uEnd = sLine.find('\n', uAt);
        if (uEnd == std::string::npos) uEnd = sLine.size();
        std::fprintf(pOut, "           %.*s\n", static_cast<int>(std::min<size_t>(uEnd - uAt, 200)), sLine.c_str() + uAt);
        uAt = uEnd + 1;
      }
      // The bench's own frame ends the stack worth reading.
      if (sLine.find("BM_") != std::string::npos) break;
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
