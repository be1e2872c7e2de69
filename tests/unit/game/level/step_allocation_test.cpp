// A steady step allocates nothing: each shipped level is loaded and played
// headless until the player has control, then stepped on without input while
// every heap allocation is counted (operator new; under AddressSanitizer, its
// allocator's hook, which sees every allocation). Loading, spawning and the
// first steps of a level may allocate; a level waiting for the player's move
// must not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "game/level/gamecontroller.h"
#include "gamefixture.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its interface header comes with
// clang only; GCC's runtime exports the same function).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void CountAllocation(const volatile void*, std::size_t) { g_allocations.fetch_add(1, std::memory_order_relaxed); }
void IgnoreFree(const volatile void*) {}
[[maybe_unused]] const int g_hooks_installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree);
}  // namespace
#else
// Every operator new of the test program is counted.
__attribute__((noinline)) void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif

namespace {

class StepAllocationTest : public VelkTest::GameFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(StepAllocationTest, SteadyStepAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(LoadShippedLevel(GetParam()));
    // The enemies' turn, then the first player unit selected and waiting.
    constexpr int kTurnBudget = 60 * 60;
    int waited = 0;
    while (!(Controller()->m_phase == VelkEngine::PHASE_PLAYER_MOVES && Controller()->m_selected_unit) && waited < kTurnBudget) {
        Step();
        ++waited;
    }
    ASSERT_EQ(Controller()->m_phase, VelkEngine::PHASE_PLAYER_MOVES) << "the player never got control";
    // The selection settles (circle, labels, animations), then the count.
    Step(120);
    // The fixture's own record of sound requests grows with the game's requests.
    requests.reserve(requests.size() + 4096);
    const long long before = g_allocations.load();
    for (int step = 0; step < 180; ++step) {
        Step();
        ASSERT_EQ(g_allocations.load(), before) << "step " << step << " after the player got control";
    }
    EXPECT_EQ(Controller()->m_phase, VelkEngine::PHASE_PLAYER_MOVES);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, StepAllocationTest,
                         ::testing::Values("Level01", "Level02", "Level03", "Level04"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
