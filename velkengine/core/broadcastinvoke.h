// BroadcastInvoke: calls a method by name on every system that registers it
// with the reflection library (the debug key switches every collider outline
// through "SetDebug" this way, without knowing which system draws them).
#pragma once

#include <string>

namespace VelkEngine {

// For each system of g_core in order, invokes the reflected method `name` with
// value on the system's run-time type; systems without such a method are passed
// over and results are discarded.
void BroadcastInvoke(std::string name, bool value);

}  // namespace VelkEngine
