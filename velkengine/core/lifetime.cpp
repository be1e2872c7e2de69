#include "core/lifetime.h"

#include <unordered_map>

namespace VelkEngine {

namespace {

struct LiveInstances {
    std::unordered_map<const void*, std::uint64_t> serials;
    std::uint64_t newest = 0;
};

// Built on first use, so that instances created by static initialisers are filed too.
LiveInstances& Instances() {
    static LiveInstances* instances = new LiveInstances;  // never destroyed: outlives static instances
    return *instances;
}

}  // namespace

std::uint64_t RegisterLiveInstance(const void* address) {
    LiveInstances& live = Instances();
    const std::uint64_t serial = ++live.newest;
    live.serials[address] = serial;
    return serial;
}

void UnregisterLiveInstance(const void* address) { Instances().serials.erase(address); }

std::uint64_t LiveSerialAt(const void* address) {
    const LiveInstances& live = Instances();
    auto found = live.serials.find(address);
    return found == live.serials.end() ? 0 : found->second;
}

std::uint64_t NewestLiveSerial() { return Instances().newest; }

}  // namespace VelkEngine
