// State that Enemy::Update keeps across all enemies: the step counter that
// paces the boss's death flicker. It starts at 0 with the program, is never
// reset and counts the steps of every boss death sequence of the run.
#pragma once

#include <cstdint>

namespace VelkEngine {

// Steps of boss death sequences so far; the boss flashes white on every fifth.
extern std::int32_t g_death_flash_counter;

}  // namespace VelkEngine
