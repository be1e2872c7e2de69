/*
 * Builds a time-stamped report line, appends it to "log_file.log", shows it through g_assert_box
 * or on standard error, then aborts. FormatAssertLine and FormatAssertBox only build text, so the
 * report path is fixed: log, show, abort.
 */
#include "core/velkassert.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace VelkEngine {

// Stays null until a platform layer stores its error box here; VelkAssert checks it on every call.
void (*g_assert_box)(const std::string& text) = nullptr;

std::string FormatAssertLine(long long epoch_seconds, const std::string& file, unsigned line,
                             const std::string& message) {
    const std::time_t t = static_cast<std::time_t>(epoch_seconds);
    std::string when = std::ctime(&t);
    const std::size_t newline = when.find('\n');
    // std::ctime ends its text with a newline, so it is cut there to keep the closing bracket on
    // the same line.
    if (newline != std::string::npos) when.resize(newline);
    return "[" + when + "] " + message + " (" + file + ", Line " + std::to_string(line) + ")\n";
}

std::string FormatAssertBox(const std::string& log_line) {
    return "Velk assertion is called: \n\n " + log_line + "\n Error logged in log_file.log ";
}

void VelkAssert(std::string file, unsigned line, std::string message) {
    const std::string log_line =
        FormatAssertLine(static_cast<long long>(std::time(nullptr)), file, line, message);

    // The line is on disk (file closed) before anything is shown.
    {
        // The stream is scoped so it closes, and flushes, before the box is shown.
        std::ofstream log("log_file.log", std::ios::app);
        log << log_line;
    }

    const std::string box = FormatAssertBox(log_line);
    if (g_assert_box) {
        g_assert_box(box);
    } else {
        std::fputs(box.c_str(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }

    // End the program in every build, with the runtime's assertion report.
    std::fprintf(stderr, "velkassert:39: Assertion `false' failed.\n");
    std::fflush(stderr);
    // std::abort never returns, which keeps the header's [[noreturn]] promise.
    std::abort();
}

}  // namespace VelkEngine
