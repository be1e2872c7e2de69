// OnceReporter: the console line a system prints when it meets an object whose
// data it cannot use (a component without the Transform it leans on, say).
// Systems meet the same fault every step; each object and problem is reported
// the first time only, so the line names the object without flooding the log.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace VelkEngine {

class GameObject;

class OnceReporter {
public:
    // Prints "Object \"<name>\" " + problem on standard output, unless this
    // reporter has already printed problem for object. True when it printed.
    bool Report(const GameObject& object, const std::string& problem);

private:
    // Object serials (never reused) with the problems printed for them.
    std::set<std::pair<std::uint64_t, std::string>> m_reported;
};

}  // namespace VelkEngine
