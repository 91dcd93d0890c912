#ifndef BENCH_ALLOCATIONCOUNTER_H
#define BENCH_ALLOCATIONCOUNTER_H

#include <cstdint>
#include <cstdio>

// The bench program replaces the global operator new and delete (AllocationCounter.cpp) to count the C++ heap
// allocations made while a measured frame runs. Every form of operator new counts, from any thread.
namespace bench {

uint64_t AllocationCount();

// Every block taken from the C heap by any code of the process, from any thread: the program's, Lua's, SDL's and the
// graphics driver's (the bench program puts its own malloc, calloc, realloc and aligned forms in front of the C
// library's). A realloc counts as a block, as Lua's counters count a grown block.
uint64_t HeapBlockCount();

// Where the allocations come from, for finding them: with BW_BENCH_ALLOC_TRACE set in the environment, a bench
// opens a window (OpenAllocationTrace), and every allocation until it closes the window has its call stack
// recorded; closing with bKeep false forgets the window's stacks (a frame that was not quiet). A number as the
// variable's value asks for that many stacks printed; "heap" follows every C heap block (HeapBlockCount) in place of
// the C++ allocations ("heap60": and prints 60 stacks). Tracing is slow: the times of a traced run mean nothing.
bool AllocationTraceWanted();
void OpenAllocationTrace();
void CloseAllocationTrace(bool bKeep);
// The iTop call stacks that allocated most in the kept windows, with their source lines, out of uWindows windows.
void PrintAllocationTrace(FILE* pOut, int iTop, uint64_t uWindows);

} // namespace bench

#endif // BENCH_ALLOCATIONCOUNTER_H
