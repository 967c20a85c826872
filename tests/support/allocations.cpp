/*
 * Tallies heap allocations per thread, through the sanitizer's hook or else a replaced `operator
 * new`. A counter reports the growth since its construction, so it must be read on the thread that
 * made it.
 */
#include "support/allocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;
}

#if __has_feature(address_sanitizer)
extern "C" void __sanitizer_malloc_hook(const volatile void*, std::size_t) { ++allocations; }
#else
void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

support::AllocationCounter::AllocationCounter() : _before(allocations) {}
std::size_t support::AllocationCounter::count() const { return allocations - _before; }
