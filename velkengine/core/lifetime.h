// Lifetimes: a process-wide record of which game objects and components exist
// now, each with the serial number it was given at creation. A walk that
// calls out to components holds plain pointers; after a call that may have
// destroyed anything it asks here whether the pointer still names the same
// instance, without reading the memory it points to (which may be freed, or
// reused by a newer instance with a newer serial).
#pragma once

#include <cstdint>

namespace VelkEngine {

// Files address as a live instance with a new serial, which it returns
// (serials start at 1 and only grow).
std::uint64_t RegisterLiveInstance(const void* address);
// Removes address from the live instances.
void UnregisterLiveInstance(const void* address);
// The serial of the instance living at address now, or 0 when none does.
std::uint64_t LiveSerialAt(const void* address);
// The newest serial given so far (0 before the first).
std::uint64_t NewestLiveSerial();

// True when the instance that had serial at address still exists.
inline bool StillAlive(const void* address, std::uint64_t serial) {
    return serial != 0 && LiveSerialAt(address) == serial;
}

}  // namespace VelkEngine
