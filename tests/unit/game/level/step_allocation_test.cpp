// A steady step allocates nothing: each shipped level is loaded and played
// headless until the player has control, then stepped on without input while
// every heap allocation is counted (operator new; under AddressSanitizer, its
// allocator's hook, which sees every allocation). Loading, spawning and the
// first steps of a level may allocate; a level waiting for the player's move
// must not.
#include <gtest/gtest.h>

#include <string>

#include "allocationcounter.h"
#include "game/level/gamecontroller.h"
#include "gamefixture.h"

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
    const long long before = VelkTest::AllocationCount();
    for (int step = 0; step < 180; ++step) {
        Step();
        ASSERT_EQ(VelkTest::AllocationCount(), before) << "step " << step << " after the player got control";
    }
    EXPECT_EQ(Controller()->m_phase, VelkEngine::PHASE_PLAYER_MOVES);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, StepAllocationTest,
                         ::testing::Values("Level01", "Level02", "Level03", "Level04"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
