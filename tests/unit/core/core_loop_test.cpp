// Main loop and broadcast behaviour, driven by a fake clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core.h"
#include "core/message.h"
#include "core/stats.h"
#include "testsupport.h"

using namespace VelkEngine;
using VelkTest::FakeClock;
using VelkTest::RecordingSystem;

namespace {

// SetUp points the global g_core at this fixture's core and gives it the fake clock. TearDown
// clears g_core so no later test reaches a destroyed Core.
class CoreLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_core = &core;
        core.SetClock(clock.AsClock());
    }
    void TearDown() override { g_core = nullptr; }

    // The core owns the system through m_systems, and the raw pointer stays valid while the core
    // keeps it. Systems run in the order added, and every call a system gets is logged as its name
    // plus a suffix.
    RecordingSystem* Add(const std::string& name) {
        auto system = std::make_unique<RecordingSystem>(name, &log);
        RecordingSystem* raw = system.get();
        core.m_systems.push_back(std::move(system));
        return raw;
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }

    Core core;
    FakeClock clock;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(CoreLoopTest, StallRunsAtMostTwelveSteps) {
    struct Case { double stall; int steps; };
    // 0.06 s is 3.6 steps of 1/60 s. With the strict compare, three steps run and 0.01 s stays
    // behind, while the larger stalls all hit the cap of twelve.
    for (Case c : {Case{0.2, 12}, Case{0.5, 12}, Case{10.0, 12}, Case{0.06, 3}}) {
        log.clear();
        core.m_running = true;
        // The loop keeps the one system across cases, adding it only on the first pass.
        RecordingSystem* s = core.m_systems.empty() ? Add("A") : static_cast<RecordingSystem*>(core.m_systems[0].get());
        // The first clock read happens at loop start; the stall shows at the next read.
        bool stalled = false;
        core.SetClock([&] {
            if (!stalled) { stalled = true; return clock.now; }
            return clock.now + static_cast<std::int64_t>(c.stall * 1e9);
        });
        // Clearing m_running inside the update does not cut the batch of due steps short.
        s->on_update = [&] { core.m_running = false; };
        core.MainLoop();
        EXPECT_EQ(Count("A.Update"), c.steps) << "stall " << c.stall;
    }
}

TEST_F(CoreLoopTest, AccumulatorOfExactlyOneStepRunsNothing) {
    // 16666667 ns converts to exactly the float 1/60; the comparison is strict,
    // so one step's worth stays in the accumulator.
    struct Case { std::int64_t jump_ns; int steps; };
    // Two steps' worth runs one step and three steps' worth runs two, since each case leaves
    // exactly one step in the accumulator.
    for (Case c : {Case{16666667, 0}, Case{2 * 16666667, 1}, Case{3 * 16666667, 2}}) {
        log.clear();
        core.m_systems.clear();
        Add("A");
        core.m_running = true;
        int reads = 0;
        core.SetClock([&]() -> std::int64_t {
            ++reads;
            if (reads == 1) return 0;
            if (reads > 40) core.m_running = false;  // ends the loop after a few idle passes
            return c.jump_ns;
        });
        core.MainLoop();
        EXPECT_EQ(Count("A.Update"), c.steps) << "jump " << c.jump_ns;
    }
}

TEST_F(CoreLoopTest, DueStepsStillRunAfterRunningIsCleared) {
    RecordingSystem* a = Add("A");
    int calls = 0;
    a->on_update = [&] {
        if (++calls == 1) core.m_running = false;
    };
    bool first = true;
    core.SetClock([&] {
        if (first) { first = false; return std::int64_t{0}; }
        return static_cast<std::int64_t>(0.07 * 1e9);  // four steps due
    });
    core.MainLoop();
    // 0.07 s is 4.2 steps. The first update clears m_running, yet all four due steps run before
    // the loop ends.
    EXPECT_EQ(calls, 4);
}

TEST_F(CoreLoopTest, PausedFlagIsReadOncePerStep) {
    RecordingSystem* a = Add("A");
    Add("B");
    // B still gets Update in this step, because the flag was read before A ran.
    a->on_update = [&] { core.m_paused = true; };  // takes effect next step
    core.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.Update", "B.Update"}));
    log.clear();
    a->on_update = nullptr;
    core.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A.PausedUpdate", "B.PausedUpdate"}));
    // Steps record an FPS stat, and after two steps there is still one entry under that name.
    EXPECT_EQ(g_performance_stats.count("FPS"), 1u);
}

TEST_F(CoreLoopTest, QuitMessageReachesNoSystem) {
    Add("A");
    Message quit(MSG_QUIT);
    // The quit message clears m_running and is handed to no system.
    Core::BroadcastMessage(&quit);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(core.m_running);
}

TEST_F(CoreLoopTest, NestedBroadcastCompletesBeforeOuterGoesOn) {
    RecordingSystem* a = Add("A");
    Add("B");
    a->on_message = [&](Message* m) {
        if (m->m_id == MSG_KEY_UP) {
            KeyDown inner(65);
            Core::BroadcastMessage(&inner);
        }
    };
    KeyUp outer(65);
    Core::BroadcastMessage(&outer);
    // KeyUp logs as Handle6 and KeyDown as Handle5. The inner broadcast reaches both A and B
    // before the outer one goes on to B.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Handle6", "A.Handle5", "B.Handle5", "B.Handle6"}));
}

TEST_F(CoreLoopTest, WorldTransformPassRunsBeforeEverySystem) {
    Add("A");
    core.m_world_transform_pass = [&] { log.push_back("world"); };
    core.m_paused = true;
    // The pass runs first even while paused.
    core.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"world", "A.PausedUpdate"}));
}

TEST(Stats, LatestValueAndFlagWin) {
    // A second record under the same name replaces both the value and the time flag; the label
    // stays empty.
    RecordStat("Physics", 1.0f, true);
    RecordStat("Physics", 2.5f, false);
    ASSERT_EQ(g_performance_stats.count("Physics"), 1u);
    EXPECT_EQ(g_performance_stats["Physics"].value, 2.5f);
    EXPECT_FALSE(g_performance_stats["Physics"].is_time);
    EXPECT_TRUE(g_performance_stats["Physics"].label.empty());
}
