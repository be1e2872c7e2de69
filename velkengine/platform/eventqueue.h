// The event queue of the platform window: the pump hands every event it sees
// to Post, which delivers window events at once and queues input events, and
// then calls DispatchOne, so that a burst of input is worked off one event per
// engine step. Mouse motion is coalesced: only the newest move stays queued.
#pragma once

#include <deque>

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

private:
    std::deque<WindowEvent> m_pending;
};

}  // namespace VelkEngine::Platform
