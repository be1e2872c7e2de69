// The assertion log and its fatal end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/velkassert.h"
#include "testsupport.h"

using namespace VelkEngine;

namespace {
// Pins the local time zone for the duration of a test.
struct PinnedUtc {
    // Pins local time to UTC so the formatted dates match the fixed expected strings. The previous
    // TZ value is not restored.
    PinnedUtc() { setenv("TZ", "UTC", 1); tzset(); }
};
}  // namespace

// The line format is "[date] message (file, Line n)" followed by a newline. With time 0 and an
// empty message, two spaces stand between "]" and "(".
TEST(VelkAssert, LogLineFormat) {
    PinnedUtc utc;
    // 2021-03-04 05:06:07 UTC was a Thursday.
    EXPECT_EQ(FormatAssertLine(1614834367, "gameobj", 144, "Game Object cannot be null ptr"),
              "[Thu Mar  4 05:06:07 2021] Game Object cannot be null ptr (gameobj, Line 144)\n");
    EXPECT_EQ(FormatAssertLine(0, "f", 7, ""), "[Thu Jan  1 00:00:00 1970]  (f, Line 7)\n");
}

TEST(VelkAssert, BoxTextHoldsTheLineAndItsNewline) {
    EXPECT_EQ(FormatAssertBox("[t] m (f, Line 1)\n"),
              "Velk assertion is called: \n\n [t] m (f, Line 1)\n\n Error logged in log_file.log ");
}

// Everything up to the last '/' or '\' is cut; a name without a separator is returned unchanged.
TEST(VelkAssert, SourceFileNameCutsFolders) {
    EXPECT_STREQ(SourceFileName("a/b\\c/gameobj.cpp"), "gameobj.cpp");
    EXPECT_STREQ(SourceFileName("plain"), "plain");
}

// Each death runs in a child process, but its log writes land on disk, so the parent can read both
// lines afterwards. The earlier line must remain at the start, showing the log is appended rather
// than rewritten.
TEST(VelkAssertDeathTest, AppendsToLogAndEndsTheProcess) {
    const std::string dir = VelkTest::MakeTempDir("assert");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    VelkTest::WriteFile("log_file.log", "earlier line\n");
    setenv("VELK_ASSERT_NO_DIALOG", "1", 1);

    EXPECT_DEATH(VelkAssert("jsonunserializer", 22, "x.jsonfile not found"),
                 "Velk assertion is called: \n\n \\[.*\\] x.jsonfile not found \\(jsonunserializer, Line 22\\)");
    EXPECT_DEATH(VelkAssert("gameobj", 144, "second"), "second");

    const std::string log = VelkTest::ReadFile("log_file.log");
    EXPECT_EQ(log.rfind("earlier line\n", 0), 0u);
    EXPECT_NE(log.find("] x.jsonfile not found (jsonunserializer, Line 22)\n"), std::string::npos);
    EXPECT_NE(log.find("] second (gameobj, Line 144)\n"), std::string::npos);
    // Puts back the working directory changed above.
    std::filesystem::current_path(old);
}
