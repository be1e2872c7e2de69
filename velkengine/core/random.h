// The engine's own pseudo-random numbers: the 15-bit linear congruential
// generator that gameplay, camera shake and particles are tuned to (results
// 0 to 32767; formulas divide by the literal 32767). Tests seed it.
#pragma once

namespace VelkEngine {

constexpr int VELK_RAND_MAX = 32767;

// Returns the next number in 0..32767.
int rand();
// Restarts the sequence from seed (the initial state is 1).
void srand(unsigned seed);
// The generator's state: srand(RandomState()) later resumes the sequence here.
unsigned RandomState();

}  // namespace VelkEngine
