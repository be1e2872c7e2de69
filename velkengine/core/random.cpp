/*
 * A 32-bit linear congruential state; rand returns bits 16 to 30, so from state 1 the first result
 * is 41.
 */
#include "core/random.h"

#include <cstdint>

namespace VelkEngine {
namespace {
std::uint32_t g_rand_state = 1;
}

int rand() {
    g_rand_state = g_rand_state * 214013u + 2531011u;
    return static_cast<int>((g_rand_state >> 16) & 0x7FFFu);
}

void srand(unsigned seed) { g_rand_state = seed; }

unsigned RandomState() { return g_rand_state; }

}  // namespace VelkEngine
