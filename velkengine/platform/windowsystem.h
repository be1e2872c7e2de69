// WindowSystem: the second engine system. It reads the window settings, opens
// the program's one window with its OpenGL context, switches between windowed
// and fullscreen mode (F6), and is the window's event sink: keys, mouse
// buttons, moves, the wheel, dropped files, focus and close become engine
// messages. The input system pumps the window's events once a step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/mathlib.h"
#include "core/system.h"
#include "platform/platformwindow.h"

namespace VelkEngine {

// Path of the window settings, relative to the data folder.
constexpr const char* kWindowSettingsPath = "Resources/Archetypes/WinInit.json";
// The windowed client size used when the settings give none that a window can have.
constexpr int kDefaultWindowWidth = 1280;
constexpr int kDefaultWindowHeight = 720;
// The largest side the settings may ask for.
constexpr int kMaxWindowSide = 16384;

class WindowSystem : public System, public Platform::WindowEventSink {
public:
    // Uses the given platform window (the SDL window when none is given);
    // stores itself in g_window_system.
    explicit WindowSystem(std::unique_ptr<Platform::PlatformWindow> platform = nullptr);
    // Prints its destructor line and deletes the GL context.
    ~WindowSystem() override;

    // Lets files be dropped on the window, every step.
    void Update(float dt) override;
    void PausedUpdate(float dt) override { Update(dt); }
    // Reads the settings file, then opens the window (OpenWindow).
    void Initialize() override;
    // An F6 release switches to the mode g_fullscreen_toggle asks for, then
    // flips the toggle.
    void HandleMessage(Message* message) override;

    // Reads the settings file into the fields and the windowed-mode globals; a
    // width or height outside 1..kMaxWindowSide is reported and replaced by
    // the default size's.
    void LoadSettings(const std::string& path);
    // Opens the window and its context from the settings read, shows it and
    // applies fullscreen when the settings ask for it. Ends the program
    // through VelkAssert when the window or its context cannot be made.
    void OpenWindow();
    // Fullscreen covers the monitor (width and height unused); a window that
    // did not get the monitor's size (no window manager) draws at the size it
    // has. Windowed restores the client size width x height, frame at (0, 0).
    void SetFullscreen(bool fullscreen, int width, int height);
    // Resets the GL viewport to width x height (a side below 1 counts as 1) and
    // the fixed-function projection.
    void ResizeViewport(int width, int height);
    // The window procedure: one event of the window.
    void OnWindowEvent(const Platform::WindowEvent& event) override;

    // The platform window (the render system presents through it).
    Platform::PlatformWindow& Window() { return *m_platform; }

    int m_window_rect[4] = {0, 0, 0, 0};  // left, top, right, bottom of the client area
    bool m_activate_imgui = false;        // "Activate_ImGui"; kept, not consulted
    bool m_activate_console = false;      // "Activate_Console"; the console is always there
    bool m_fullscreen = false;            // "fullscreen": start in fullscreen mode
    int m_winwidth = 0;                   // "winwidth": client width of windowed mode
    int m_winheight = 0;                  // "winheight": client height of windowed mode
    std::string m_name;                   // "name"
    std::string m_title;                  // "title": window caption
    Vector3D m_window_size{};             // drawable size (width, height, 1) in pixels

private:
    std::unique_ptr<Platform::PlatformWindow> m_platform;
};

extern WindowSystem* g_window_system;
// Size of the monitor that shows the window, taken at start-up.
extern int g_monitor_width, g_monitor_height;
// Client size of windowed mode: from the settings and every switch to windowed.
extern int g_windowed_width, g_windowed_height;
// The current mode.
extern bool g_is_fullscreen;
// The mode the next F6 release asks for; true at start.
extern bool g_fullscreen_toggle;

// The aspect ratio of the settings' windowed size, which the projection keeps
// in every mode: 1920 / 1080 without a window system, 1 while the height is 0.
float SettingsAspectRatio();

}  // namespace VelkEngine
