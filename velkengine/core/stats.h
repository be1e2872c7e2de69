// Run-time statistics: the latest per-step figure of each named measurement
// ("FPS", "GameObject", "Logic", "Physics", "QuadTree Generation",
// "Collision", "Render"). Written every step; nothing in the game reads it.
#pragma once

#include <string>
#include <unordered_map>

namespace VelkEngine {

struct StatEntry {
    std::string label;
    float value = 0.0f;
    bool is_time = false;  // value is a duration in seconds
};

extern std::unordered_map<std::string, StatEntry> g_performance_stats;

// Stores value and is_time under name, creating the entry when missing.
void RecordStat(const std::string& name, float value, bool is_time);

// Seconds between two steady-clock readings in nanoseconds, as the statistics store them.
inline float ElapsedSeconds(long long t0_ns, long long t1_ns) {
    return static_cast<float>(t1_ns - t0_ns) / 1000000000.0f;
}

}  // namespace VelkEngine
