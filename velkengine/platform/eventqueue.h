// The event queue of the platform window: the pump hands every event it sees
// to Post, which delivers window events at once and queues input events, and
// then calls DispatchOne, so that a burst of input is worked off one event per
// engine step. Mouse motion is coalesced: only the newest move stays queued.
// It also latches the keys and buttons that went down during a pump, so that
// a press released again before the input system polls is not lost.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "platform/platformwindow.h"

namespace VelkEngine::Platform {

class EventQueue {
public:
    // Delivers an immediate event to sink now (when there is a sink), or
    // queues an input event; a queued move replaces the one already queued.
    void Post(WindowEvent event, WindowEventSink* sink);
    // Delivers the oldest queued input event to sink; false when none was queued.
    bool DispatchOne(WindowEventSink* sink);
    // Number of queued input events.
    std::size_t Size() const { return m_pending.size(); }

    // Called as a pump starts: forgets the presses the previous pump saw.
    void BeginPump() { m_pressed.clear(); }
    // True when key (a key number, or KEY_LBUTTON / KEY_RBUTTON) went down
    // in an event posted since the pump began, whether or not it is still
    // held: the poll after the pump sees the press, the one after it the
    // release.
    bool SawPress(std::uint32_t key) const { return m_pressed.count(key) != 0; }

private:
    std::deque<WindowEvent> m_pending;
    std::set<std::uint32_t> m_pressed;
};

}  // namespace VelkEngine::Platform
