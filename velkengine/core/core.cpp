/*
 * Drives the engine at a fixed step: MainLoop turns steady-clock time into a capped accumulator
 * and runs Step once for each whole step due, Step runs the world-transform pass and then every
 * system in order, and BroadcastMessage hands messages to all systems except quit, which only
 * clears m_running to end the loop.
 */
#include "core/core.h"

#include <chrono>

#include "core/message.h"
#include "core/stats.h"

namespace VelkEngine {

Core* g_core = nullptr;

std::int64_t SteadyClockNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Core::Core() : m_clock(SteadyClockNanoseconds) {}

void Core::Step() {
    const std::int64_t t0 = m_clock();
    if (m_world_transform_pass) m_world_transform_pass();

    // Paused is read once, so a system that changes it during a step affects only the next step.
    const bool paused = m_paused;
    const std::size_t count = m_systems.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (paused)
            m_systems[i]->PausedUpdate(kFixedStep);
        else
            m_systems[i]->Update(kFixedStep);
    }

    const std::int64_t t1 = m_clock();
    RecordStat("FPS", 1.0f / ElapsedSeconds(t0, t1), false);
}

void Core::MainLoop() {
    float accumulator = 0.0f;
    std::int64_t previous = m_clock();
    if (!m_running) return;

    do {
        const std::int64_t now = m_clock();
        accumulator += ElapsedSeconds(previous, now);
        previous = now;
        // The cap bounds how many steps a single pass can run after a long stall.
        if (accumulator > kMaxAccumulated) accumulator = kMaxAccumulated;

        // Steps already due run even when a step clears m_running.
        while (accumulator > kFixedStep) {
            Step();
            accumulator -= kFixedStep;
        }
    } while (m_running);
}

void Core::BroadcastMessage(Message* message) {
    Core* core = g_core;
    if (message->m_id == MSG_QUIT) {
        core->m_running = false;
        return;
    }
    const std::size_t count = core->m_systems.size();
    for (std::size_t i = 0; i < count; ++i) core->m_systems[i]->HandleMessage(message);
}

}  // namespace VelkEngine
