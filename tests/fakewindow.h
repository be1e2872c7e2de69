// A platform window without a display, for tests: it records every call as a
// line of text, keeps the window state the calls would give, and lets a test
// hold keys, place the cursor, fail creation and inject events, which it
// queues and dispatches with the same rules as the real window.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/eventqueue.h"
#include "platform/platformwindow.h"

namespace VelkEngine::Platform {

class FakeWindow final : public PlatformWindow {
public:
    bool CreateWindow(const WindowSettings& settings, WindowEventSink* sink, std::string& error) override;
    bool CreateContext(std::string& error) override;
    void DeleteContext() override;
    void Show() override;
    void AcceptDroppedFiles() override;
    void GetMonitorSize(int& width, int& height) override;
    void EnterFullscreen() override;
    void EnterWindowed(int width, int height) override;
    void Minimise() override;
    void ResetViewport(int width, int height, float aspect) override;
    void SwapBuffers() override;
    void SetSwapInterval(int interval) override;
    void PumpEvents() override;
    bool HasKeyboardFocus() override;
    bool IsKeyDown(std::uint32_t key) override;
    void GetCursorClientPosition(int& x, int& y) override;
    void HideCursor() override;
    bool GetClientSize(int& width, int& height) override;

    // Queues an event as if the windowing system had just reported it.
    void Inject(const WindowEvent& event) { m_incoming.push_back({false, event}); }
    void Inject(WindowEvent::Type type, std::uint64_t code = 0);
    // Queues a size change, which reports the state the window is in when it is seen.
    void InjectResize() { m_incoming.push_back({true, WindowEvent{}}); }

    // Settings of the test.
    int monitor_width = 1920, monitor_height = 1080;
    bool fail_window = false, fail_context = false;
    bool focused = true;
    std::set<std::uint32_t> held_keys;
    int cursor_x = 0, cursor_y = 0;
    // With a window manager a fullscreen request covers the monitor; without
    // one the window keeps its size.
    bool window_manager = true;
    int client_width = 0, client_height = 0;  // the size the window has

    // What happened; on_call also sees each call line (it outlives the fake).
    std::vector<std::string> calls;
    std::function<void(const std::string&)> on_call;
    bool fullscreen = false;
    bool context_current = false;
    WindowEventSink* sink = nullptr;

private:
    void Record(const std::string& call);

    struct Incoming {
        bool resize;
        WindowEvent event;
    };
    std::vector<Incoming> m_incoming;
    EventQueue m_queue;
};

}  // namespace VelkEngine::Platform
