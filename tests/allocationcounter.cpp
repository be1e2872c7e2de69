#include "allocationcounter.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator interface (its header comes with clang
// only; GCC's runtime exports the same functions).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {
void CountAllocation(const volatile void*, std::size_t) { g_allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreFree(const volatile void*) {}
[[maybe_unused]] const int g_hooks_installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
}  // namespace

namespace VelkTest {
long long LiveHeapBytes() { return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); }
}  // namespace VelkTest
#else
namespace {
std::atomic<long long> g_live_bytes{0};
}  // namespace

// Kept out of line: the compiler must not pair the malloc and free itself.
__attribute__((noinline)) void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_live_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    if (!p) return;
    g_live_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace VelkTest {
long long LiveHeapBytes() { return g_live_bytes.load(std::memory_order_relaxed); }
}  // namespace VelkTest
#endif

namespace VelkTest {
long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace VelkTest
