// Core: the process skeleton. It owns the systems, runs the fixed-step main
// loop (1/60 s steps from an accumulator cut to 0.2 s, never sleeping) and
// delivers broadcast messages synchronously to every system in order.
// Reached through g_core.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/system.h"

namespace VelkEngine {

class Message;

// The fixed step length as a float (0.016666668).
constexpr float kFixedStep = 1.0f / 60.0f;
// The most time the accumulator may hold: a stall runs at most 12 steps.
constexpr float kMaxAccumulated = 0.2f;

class Core {
public:
    // Reads a monotonic clock in nanoseconds.
    using Clock = std::function<std::int64_t()>;

    // Running, not paused, no systems; the clock is the steady clock.
    Core();

    // Runs fixed steps until m_running is found clear after a batch of steps.
    void MainLoop();

    // Delivers message to every system in order before returning (id 0 only
    // clears m_running and reaches no system). Handlers may broadcast again.
    static void BroadcastMessage(Message* message);

    // Replaces the loop's clock (tests drive the loop with a fake one).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Runs one step: world transforms, then Update or PausedUpdate of every
    // system (the paused flag is read once), then the "FPS" statistic.
    void Step();

    bool m_running = true;
    bool m_paused = false;
    std::vector<std::unique_ptr<System>> m_systems;

    // Computes world transforms before every step (set by the physics system).
    std::function<void()> m_world_transform_pass;

private:
    Clock m_clock;
};

extern Core* g_core;

// The steady clock in nanoseconds.
std::int64_t SteadyClockNanoseconds();

}  // namespace VelkEngine
