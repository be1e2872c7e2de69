// PairSet: the per-step pair lookups of the collision and physics systems.
#include <gtest/gtest.h>

#include <cstdint>

#include "physics/pairset.h"

using namespace VelkEngine;

// Ordered keys tell (a, b) from (b, a), unordered ones do not; the set keeps
// every key through its growth and forgets all of them when emptied.
TEST(PairSet, KeysGrowthAndClearing) {
    EXPECT_NE(PairSet::Ordered(1, 2), PairSet::Ordered(2, 1));
    EXPECT_EQ(PairSet::Unordered(1, 2), PairSet::Unordered(2, 1));

    PairSet set;
    EXPECT_FALSE(set.Contains(PairSet::Ordered(0, 0)));
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t a = 0; a < 50; ++a)
            for (std::uint32_t b = a + 1; b < 50; b += 3) set.Insert(PairSet::Ordered(a, b));
        set.Insert(PairSet::Ordered(4, 5));  // already there
        for (std::uint32_t a = 0; a < 50; ++a) {
            for (std::uint32_t b = 0; b < 50; ++b) {
                const bool inserted = b > a && (b - a - 1) % 3 == 0;
                ASSERT_EQ(set.Contains(PairSet::Ordered(a, b)), inserted) << a << ", " << b;
            }
        }
        set.Clear();
        EXPECT_FALSE(set.Contains(PairSet::Ordered(0, 1)));
        EXPECT_FALSE(set.Contains(PairSet::Ordered(48, 49)));
    }
}
