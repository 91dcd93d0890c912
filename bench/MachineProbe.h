#ifndef BENCH_MACHINEPROBE_H
#define BENCH_MACHINEPROBE_H

#include <cstdint>

// The bench program puts its own clock_gettime in front of the C library's (MachineProbe.cpp) to count the
// reads of a processor-time clock (the thread's, the process's, another thread's): unlike the monotonic and real
// clocks, which the kernel's vDSO answers in the process, each of them is a system call. Reads from any thread
// count.
namespace bench {

uint64_t CpuClockReadCount();

// It puts its own lua_resume in front of Lua's too, to count the resumes of a Lua coroutine (an animation's step
// among them, and a script's coroutine.resume): each wakes a script, whose memory the frame then reads.
uint64_t ScriptResumeCount();

// The process's page faults so far (minor and major, every thread's): each is fresh memory touched.
uint64_t PageFaults();

// What a read of the thread's processor-time clock costs here, and the monotonic clock's beside it, in
// nanoseconds; and what the first write to a fresh page of memory costs, in microseconds a page (small pages,
// the kernel's huge pages refused for the probe): the machine's own costs, stated beside figures that depend on
// them. fCpuTimeJitter: 2000 equal pieces of work, each about a tick's, timed by the thread's CPU clock, the
// longest over the median: what the longest of equal ticks over their median comes to on this machine.
struct MachineProbe {
  double fThreadClockNs = 0.0;
  double fMonotonicClockNs = 0.0;
  double fFirstTouchUs = 0.0;
  double fCpuTimeJitter = 0.0;
};
MachineProbe ProbeMachine();

} // namespace bench

#endif // BENCH_MACHINEPROBE_H
