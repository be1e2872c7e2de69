// VelkAssert: the engine's one fatal-error path. It appends a time-stamped
// line to "log_file.log", shows it in an error box over the game window (or on
// standard error when VELK_ASSERT_NO_DIALOG is set or no display exists) and
// ends the program. It never returns.
#pragma once

#include <string>

namespace VelkEngine {

// Shows the report of VelkAssert to the player: the platform layer's error
// box, installed by its own code at start. While none is installed the text
// goes to standard error.
extern void (*g_assert_box)(const std::string& text);

// Logs, reports and aborts. file is the caller's source name without folders.
[[noreturn]] void VelkAssert(std::string file, unsigned line, std::string message);

// Builds the log line "[<ctime>] message (file, Line N)\n" for the given time.
std::string FormatAssertLine(long long epoch_seconds, const std::string& file, unsigned line,
                             const std::string& message);

// Builds the error box text around a log line.
std::string FormatAssertBox(const std::string& log_line);

// The part of a source path after its last '/' or '\\'.
constexpr const char* SourceFileName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

}  // namespace VelkEngine

// Raises VelkAssert from the current source file and line.
#define VELK_FATAL(message) ::VelkEngine::VelkAssert(::VelkEngine::SourceFileName(__FILE__), __LINE__, (message))

// Checks an invariant the code relies on but does not handle, in debug builds
// only (the sanitizer build the tests run); a release build compiles it away.
#ifdef NDEBUG
#define VELK_DEBUG_ASSERT(condition, message) ((void)0)
#else
#define VELK_DEBUG_ASSERT(condition, message) ((condition) ? (void)0 : VELK_FATAL(message))
#endif
