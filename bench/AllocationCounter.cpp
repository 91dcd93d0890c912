#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_uAllocations{0};

void* Allocate(std::size_t uSize) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(uSize ? uSize : 1);
}

void* AllocateAligned(std::size_t uSize, std::align_val_t eAlign) {
  g_uAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t uAlign = static_cast<std::size_t>(eAlign);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(uAlign, (uSize + uAlign - 1) / uAlign * uAlign);
}

} // namespace

namespace bench {

uint64_t AllocationCount() { return g_uAllocations.load(std::memory_order_relaxed); }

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
