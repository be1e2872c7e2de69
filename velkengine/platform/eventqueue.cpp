#include "platform/eventqueue.h"

#include <algorithm>
#include <utility>

namespace VelkEngine::Platform {

void EventQueue::Post(WindowEvent event, WindowEventSink* sink) {
    // A press is latched as it arrives (its delivery may wait for later steps).
    if (event.type == WindowEvent::KEY_DOWN) m_pressed.insert(static_cast<std::uint32_t>(event.code));
    if (event.type == WindowEvent::MOUSE_DOWN) {
        // The word holds the buttons down after the press.
        if (event.code & MOUSE_FLAG_LEFT) m_pressed.insert(KEY_LBUTTON);
        if (event.code & MOUSE_FLAG_RIGHT) m_pressed.insert(KEY_RBUTTON);
    }
    if (event.IsImmediate()) {
        if (sink) sink->OnWindowEvent(event);
        return;
    }
    if (event.type == WindowEvent::MOUSE_MOVE) {
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [](const WindowEvent& e) { return e.type == WindowEvent::MOUSE_MOVE; }),
                        m_pending.end());
    }
    m_pending.push_back(std::move(event));
}

bool EventQueue::DispatchOne(WindowEventSink* sink) {
    if (m_pending.empty()) return false;
    // Taken off the queue before delivery: the handler may pump again.
    WindowEvent event = std::move(m_pending.front());
    m_pending.pop_front();
    if (sink) sink->OnWindowEvent(event);
    return true;
}

}  // namespace VelkEngine::Platform
