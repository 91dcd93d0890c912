#ifndef BENCH_ALLOCATIONCOUNTER_H
#define BENCH_ALLOCATIONCOUNTER_H

#include <cstdint>

// The bench program replaces the global operator new and delete (AllocationCounter.cpp) to count the C++ heap
// allocations made while a measured frame runs. Every form of operator new counts, from any thread.
namespace bench {

uint64_t AllocationCount();

} // namespace bench

#endif // BENCH_ALLOCATIONCOUNTER_H
