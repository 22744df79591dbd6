// The C library's allocator stays the one that allocates and frees: this
// only notes each request's size on the way in, so free needs no stand-in.
#include "tests/support/largest_allocation.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define QUIRLO_MEASURE_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIRLO_MEASURE_ALLOCATIONS 0
#endif
#endif
#ifndef QUIRLO_MEASURE_ALLOCATIONS
#define QUIRLO_MEASURE_ALLOCATIONS 1
#endif

#if QUIRLO_MEASURE_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t bytes);
void* __libc_realloc(void* block, std::size_t bytes);
}

#endif

namespace {

std::atomic<std::size_t> g_largest{0};

[[maybe_unused]] void Note(std::size_t bytes)
{
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
}

}  // namespace

#if QUIRLO_MEASURE_ALLOCATIONS
extern "C" void* malloc(std::size_t bytes)
{
    Note(bytes);
    return __libc_malloc(bytes);
}

extern "C" void* calloc(std::size_t count, std::size_t bytes)
{
    // An overflowing product is refused by the C library; note what it would be.
    std::size_t total = 0;
    Note(__builtin_mul_overflow(count, bytes, &total) ? static_cast<std::size_t>(-1) : total);
    return __libc_calloc(count, bytes);
}

extern "C" void* realloc(void* block, std::size_t bytes)
{
    Note(bytes);
    return __libc_realloc(block, bytes);
}

// Pages asked of the system straight, as a large global block is; a file
// mapped is no allocation. The system call itself, as the C library's own
// wrapper would make it.
extern "C" void* mmap(void* address, std::size_t bytes, int protection, int flags, int fd, off_t offset)
{
    if (flags & MAP_ANONYMOUS) Note(bytes);
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, bytes, protection, flags, fd, offset));
}

#endif

namespace testing_support {

bool LargestAllocationIsMeasured()
{
    return QUIRLO_MEASURE_ALLOCATIONS;
}

void ResetLargestAllocation()
{
    g_largest.store(0, std::memory_order_relaxed);
}

std::size_t LargestAllocation()
{
    return g_largest.load(std::memory_order_relaxed);
}

}  // namespace testing_support
