// The platform window: the one program window with its OpenGL context, the
// event pump and the live keyboard and mouse state, in the engine's own terms.
// The window system owns one (the SDL implementation in the game, a fake in
// tests) and registers itself as the event sink, the way a window procedure
// is registered with a window class; the input system pumps it once a step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VelkEngine::Platform {

// Key numbers of the engine's key messages (Windows virtual-key codes).
enum KeyCode : std::uint32_t {
    KEY_LBUTTON = 1,  // polled as a key: the left mouse button
    KEY_RBUTTON = 2,  // polled as a key: the right mouse button
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_SHIFT = 16,
    KEY_CTRL = 17,
    KEY_ALT = 18,
    KEY_ESCAPE = 27,
    KEY_SPACE = 32,
    KEY_LEFT = 37,
    KEY_UP = 38,
    KEY_RIGHT = 39,
    KEY_DOWN = 40,
    KEY_0 = 48,  // digits 48..57
    KEY_A = 65,  // letters 65..90
    KEY_B = 66,
    KEY_C = 67,
    KEY_E = 69,
    KEY_F = 70,
    KEY_G = 71,
    KEY_H = 72,
    KEY_Q = 81,
    KEY_R = 82,
    KEY_S = 83,
    KEY_W = 87,
    KEY_F1 = 112,  // F1..F12 are 112..123
    KEY_F5 = 116,
    KEY_F6 = 117,
    KEY_F7 = 118,
    KEY_F8 = 119,
    KEY_F10 = 121,
};

// Bits of the mouse flag word carried by mouse-button key messages: the
// buttons and modifier keys held after the event.
enum MouseFlag : std::uint32_t {
    MOUSE_FLAG_LEFT = 0x1,
    MOUSE_FLAG_RIGHT = 0x2,
    MOUSE_FLAG_SHIFT = 0x4,
    MOUSE_FLAG_CTRL = 0x8,
    MOUSE_FLAG_MIDDLE = 0x10,
};

// One event of the window, already translated.
struct WindowEvent {
    enum Type {
        KEY_DOWN,        // code: key number
        KEY_UP,          // code: key number
        MOUSE_DOWN,      // code: mouse flag word after the press (left or right button)
        MOUSE_UP,        // code: mouse flag word after the release
        MOUSE_MOVE,      // x, y: client pixels
        WHEEL,           // delta: positive forward, negative backward
        DROP_FILES,      // paths: every file of one drop, in order
        FOCUS_LOST,
        FOCUS_GAINED,
        SIZE_RESTORED,   // the window is in its normal (windowed) state
        SIZE_MAXIMISED,  // the window covers the monitor
        CLOSE,           // the window was closed or the program asked to quit
    };
    Type type = KEY_DOWN;
    std::uint64_t code = 0;
    int x = 0, y = 0;
    int delta = 0;
    std::vector<std::string> paths;

    // Window, focus, size and close events are handled as soon as they are
    // seen; the others wait in the queue of input events.
    bool IsImmediate() const { return type >= FOCUS_LOST; }
};

// Receives the window's events (the window procedure).
class WindowEventSink {
public:
    virtual void OnWindowEvent(const WindowEvent& event) = 0;

protected:
    ~WindowEventSink() = default;
};

// What a new window looks like.
struct WindowSettings {
    std::string title;
    int width = 0;   // client width in pixels
    int height = 0;  // client height in pixels
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // Creates the hidden, resizable window with the given client size; its
    // events go to sink from now on. Returns false with the reason in error
    // ("no display available" when nothing could show it).
    virtual bool CreateWindow(const WindowSettings& settings, WindowEventSink* sink, std::string& error) = 0;
    // Creates the OpenGL context of the window, makes it current and loads the
    // GL entry points. Returns false with the reason in error.
    virtual bool CreateContext(std::string& error) = 0;
    // Deletes the GL context (nothing without one).
    virtual void DeleteContext() = 0;
    // Shows the window with its outer frame at the screen's top-left corner.
    virtual void Show() = 0;
    // Lets files be dropped on the window.
    virtual void AcceptDroppedFiles() = 0;

    // Size in pixels of the whole monitor that shows the window.
    virtual void GetMonitorSize(int& width, int& height) = 0;
    // Covers the monitor (borderless desktop fullscreen).
    virtual void EnterFullscreen() = 0;
    // Leaves fullscreen: bordered, resizable, client size width x height,
    // restored, outer frame at (0, 0).
    virtual void EnterWindowed(int width, int height) = 0;
    virtual void Minimise() = 0;

    // Resets the GL viewport to (0, 0, width, height) and the fixed-function
    // projection to a 45-degree perspective with the given aspect, near 1 and
    // far 1000. Does nothing while no GL context is current.
    virtual void ResetViewport(int width, int height, float aspect) = 0;
    // Presents the back buffer.
    virtual void SwapBuffers() = 0;
    // Asks for a swap interval (0 off, 1 vsync); a refusal is ignored.
    virtual void SetSwapInterval(int interval) = 0;

    // Reads what arrived from the windowing system, hands window events to
    // the sink at once, and dispatches at most one queued input event.
    virtual void PumpEvents() = 0;
    // True while the window has the keyboard focus.
    virtual bool HasKeyboardFocus() = 0;
    // True while the key (a key number, or 1 and 2 for the mouse buttons) is
    // held, read live rather than from the dispatched events; also true until
    // the next pump for a key whose press event the last pump saw, though it
    // may be up again (a click quicker than a step is not missed).
    virtual bool IsKeyDown(std::uint32_t key) = 0;
    // The cursor relative to the client area's top-left corner, y down.
    virtual void GetCursorClientPosition(int& x, int& y) = 0;
    // Hides the system cursor over the window (the game draws its own).
    virtual void HideCursor() = 0;
    // The client area's size in pixels as the window really has it now;
    // false when the window cannot tell (the caller keeps its own idea).
    virtual bool GetClientSize(int& width, int& height) {
        (void)width;
        (void)height;
        return false;
    }

    // The immediate-mode UI's back ends over this window and its GL context
    // (the level editor's panels). StartImGui needs a current ImGui context
    // and returns false where the window has no back ends (then frames are
    // laid out but not drawn); the others do nothing until it succeeded.
    virtual bool StartImGui() { return false; }
    // Feeds the window's size, cursor and buttons to ImGui for a new frame.
    virtual void ImGuiNewFrame() {}
    // Draws the frame ImGui::Render produced over what is on the back buffer.
    virtual void ImGuiRenderDrawData() {}
    virtual void StopImGui() {}
};

}  // namespace VelkEngine::Platform
