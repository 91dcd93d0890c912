#include "bench/MachineProbe.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <vector>

#include <lua5.1/lua.hpp>

#include "bench/SampleLevel.h"

namespace {

std::atomic<uint64_t> g_uCpuClockReads{0};
std::atomic<uint64_t> g_uScriptResumes{0};

using ClockFunction = int (*)(clockid_t, timespec*);

// The C library's clock_gettime, found once: the one this program's hides.
ClockFunction LibraryClock() {
  static const ClockFunction s_fnClock = reinterpret_cast<ClockFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
  return s_fnClock;
}

// The process's and the thread's own clocks, and those of a given process or thread (negative ids).
bool IsCpuClock(clockid_t id) { return id == CLOCK_PROCESS_CPUTIME_ID || id == CLOCK_THREAD_CPUTIME_ID || id < 0; }

double NanosecondsPerRead(clockid_t id) {
  const int kReads = 20000;
  timespec t{};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) clock_gettime(id, &t);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kReads;
}

// The longest of many equal pieces of work over their median, each timed by the thread's CPU clock. Each piece
// writes here and there in 4 MiB, as a tick reaches over the village's memory, for about as long as a tick at 254
// villagers.
double CpuTimeJitter() {
  const int kPieces = 2000;
  const uint32_t kSteps = 300000;
  const size_t kBytes = 4u << 20;
  std::vector<unsigned char> vMemory(kBytes, 0);
  std::vector<double> vUs;
  vUs.reserve(kPieces);
  uint32_t uDraw = 1;
  for (int i = 0; i < kPieces; ++i) {
    const double fStart = bench::ThreadMicroseconds();
    for (uint32_t j = 0; j < kSteps; ++j) {
      uDraw = uDraw * 1664525u + 1013904223u;
      ++vMemory[(uDraw >> 8) & (kBytes - 1)];
    }
    vUs.push_back(bench::ThreadMicroseconds() - fStart);
  }
  const double fMedian = bench::Percentile(vUs, 0.5);
  return fMedian > 0.0 ? bench::Percentile(vUs, 1.0) / fMedian : 0.0;
}

} // namespace

extern "C" int clock_gettime(clockid_t id, timespec* pTime) noexcept {
  if (IsCpuClock(id)) g_uCpuClockReads.fetch_add(1, std::memory_order_relaxed);
  return LibraryClock()(id, pTime);
}

extern "C" int lua_resume(lua_State* L, int iArgs) {
  using ResumeFunction = int (*)(lua_State*, int);
  static const ResumeFunction s_fnResume = reinterpret_cast<ResumeFunction>(dlsym(RTLD_NEXT, "lua_resume"));
  g_uScriptResumes.fetch_add(1, std::memory_order_relaxed);
  return s_fnResume(L, iArgs);
}

namespace bench {

uint64_t CpuClockReadCount() { return g_uCpuClockReads.load(std::memory_order_relaxed); }

uint64_t ScriptResumeCount() { return g_uScriptResumes.load(std::memory_order_relaxed); }

uint64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_minflt + usage.ru_majflt);
}

MachineProbe ProbeMachine() {
  MachineProbe probe;
  probe.fThreadClockNs = NanosecondsPerRead(CLOCK_THREAD_CPUTIME_ID);
  probe.fMonotonicClockNs = NanosecondsPerRead(CLOCK_MONOTONIC);
  probe.fCpuTimeJitter = CpuTimeJitter();
  // 16 MiB in small pages, each written once.
  const size_t uPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t kPages = 4096;
  void* pBlock = mmap(nullptr, kPages * uPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pBlock == MAP_FAILED) return probe;
  madvise(pBlock, kPages * uPage, MADV_NOHUGEPAGE);
  volatile char* pBytes = static_cast<char*>(pBlock);
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < kPages; ++i) pBytes[i * uPage] = 1;
  probe.fFirstTouchUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kPages;
  munmap(pBlock, kPages * uPage);
  return probe;
}

} // namespace bench
