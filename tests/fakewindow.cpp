/*
 * Stands in for the platform window without a display. Each call is appended as a text line to
 * calls and handed to on_call. Flags make window or context creation fail. Fullscreen takes the
 * monitor size only when window_manager is set. Injected events wait in m_incoming until
 * PumpEvents, which posts them to the EventQueue for the sink given at CreateWindow.
 */
#include "fakewindow.h"

#include <sstream>
#include <utility>

namespace VelkEngine::Platform {

// on_call runs after the line is stored, so calls already holds it when the callback sees it.
void FakeWindow::Record(const std::string& call) {
    calls.push_back(call);
    if (on_call) on_call(call);
}

bool FakeWindow::CreateWindow(const WindowSettings& settings, WindowEventSink* event_sink, std::string& error) {
    Record("CreateWindow " + settings.title + " " + std::to_string(settings.width) + "x" +
                    std::to_string(settings.height));
    // On failure the sink and the client size keep their earlier values.
    if (fail_window) {
        error = "no display";
        return false;
    }
    sink = event_sink;
    client_width = settings.width;
    client_height = settings.height;
    return true;
}

bool FakeWindow::CreateContext(std::string& error) {
    Record("CreateContext");
    if (fail_context) {
        error = "no OpenGL 3.3";
        return false;
    }
    context_current = true;
    return true;
}

void FakeWindow::DeleteContext() {
    Record("DeleteContext");
    context_current = false;
}

void FakeWindow::Show() { Record("Show"); }

void FakeWindow::AcceptDroppedFiles() {}

void FakeWindow::GetMonitorSize(int& width, int& height) {
    width = monitor_width;
    height = monitor_height;
}

void FakeWindow::EnterFullscreen() {
    Record("EnterFullscreen");
    fullscreen = true;
    // Without a window manager only the flag changes: a 1280x720 window stays 1280x720 on a
    // 1920x1080 monitor.
    if (!window_manager) return;
    client_width = monitor_width;
    client_height = monitor_height;
}

void FakeWindow::EnterWindowed(int width, int height) {
    Record("EnterWindowed " + std::to_string(width) + "x" + std::to_string(height));
    fullscreen = false;
    client_width = width;
    client_height = height;
}

bool FakeWindow::GetClientSize(int& width, int& height) {
    width = client_width;
    height = client_height;
    return true;
}

void FakeWindow::Minimise() { Record("Minimise"); }

void FakeWindow::ResetViewport(int width, int height, float aspect) {
    // Viewport lines appear only between CreateContext and DeleteContext.
    if (!context_current) return;
    std::ostringstream line;
    line << "Viewport " << width << "x" << height << " aspect " << aspect;
    Record(line.str());
}

void FakeWindow::SwapBuffers() { Record("SwapBuffers"); }

void FakeWindow::HideCursor() { Record("HideCursor"); }

void FakeWindow::SetSwapInterval(int interval) { Record("SwapInterval " + std::to_string(interval)); }

void FakeWindow::Inject(WindowEvent::Type type, std::uint64_t code) {
    WindowEvent e;
    e.type = type;
    e.code = code;
    Inject(e);
}

void FakeWindow::PumpEvents() {
    std::vector<Incoming> incoming = std::move(m_incoming);
    // The clear leaves m_incoming empty after the move, so events injected during dispatch wait
    // for the next pump.
    m_incoming.clear();
    m_queue.BeginPump();
    for (Incoming& in : incoming) {
        // A resize takes its type from the fullscreen state at pump time, not at injection.
        if (in.resize) in.event.type = fullscreen ? WindowEvent::SIZE_MAXIMISED : WindowEvent::SIZE_RESTORED;
        m_queue.Post(std::move(in.event), sink);
    }
    m_queue.DispatchOne(sink);
}

bool FakeWindow::HasKeyboardFocus() { return focused; }

// A key counts as down if the test holds it or the queue saw it pressed.
bool FakeWindow::IsKeyDown(std::uint32_t key) { return held_keys.count(key) != 0 || m_queue.SawPress(key); }

void FakeWindow::GetCursorClientPosition(int& x, int& y) {
    x = cursor_x;
    y = cursor_y;
}

}  // namespace VelkEngine::Platform
