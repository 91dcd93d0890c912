#ifndef BENCH_ALLOCATIONCOUNTER_H
#define BENCH_ALLOCATIONCOUNTER_H

#include <cstdint>
#include <cstdio>

// The bench program replaces the global operator new and delete (AllocationCounter.cpp) to count the C++ heap
// allocations made while a measured frame runs. Every form of operator new counts, from any thread.
namespace bench {

uint64_t AllocationCount();

// Where the allocations come from, for finding them: with BW_BENCH_ALLOC_TRACE set in the environment, a bench
// opens a window (OpenAllocationTrace), and every allocation until it closes the window has its call stack
// recorded; closing with bKeep false forgets the window's stacks (a frame that was not quiet). A number as the
// variable's value asks for that many stacks printed. Tracing is slow: the times of a traced run mean nothing.
bool AllocationTraceWanted();
void OpenAllocationTrace();
void CloseAllocationTrace(bool bKeep);
// The iTop call stacks that allocated most in the kept windows, with their source lines, out of uWindows windows.
void PrintAllocationTrace(FILE* pOut, int iTop, uint64_t uWindows);

} // namespace bench

#endif // BENCH_ALLOCATIONCOUNTER_H
