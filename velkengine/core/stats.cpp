/*
 * Keeps only the latest value per name; operator[] creates a default entry first.
 */
#include "core/stats.h"

namespace VelkEngine {

std::unordered_map<std::string, StatEntry> g_performance_stats;

void RecordStat(const std::string& name, float value, bool is_time) {
    StatEntry& entry = g_performance_stats[name];
    entry.value = value;
    entry.is_time = is_time;
}

}  // namespace VelkEngine
