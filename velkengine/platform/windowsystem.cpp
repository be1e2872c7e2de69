#include "platform/windowsystem.h"

#include <cstdio>
#include <utility>

#include "core/core.h"
#include "core/jsonunserializer.h"
#include "core/message.h"
#include "core/velkassert.h"
#include "platform/inputsystem.h"
#include "platform/sdlwindow.h"

namespace VelkEngine {

WindowSystem* g_window_system = nullptr;
int g_monitor_width = 0, g_monitor_height = 0;
int g_windowed_width = 0, g_windowed_height = 0;
bool g_is_fullscreen = false;
bool g_fullscreen_toggle = true;

float SettingsAspectRatio() {
    if (g_window_system == nullptr) return 1920.0f / 1080.0f;
    const float width = static_cast<float>(g_window_system->m_winwidth);
    const float height = static_cast<float>(g_window_system->m_winheight);
    return height > 0.0f ? width / height : 1.0f;
}

WindowSystem::WindowSystem(std::unique_ptr<Platform::PlatformWindow> platform)
    : m_platform(platform ? std::move(platform) : Platform::MakeSdlWindow()) {
    g_window_system = this;
}

WindowSystem::~WindowSystem() {
    std::printf("Destructor of WindowSystem\n");
    m_platform->DeleteContext();
    if (g_window_system == this) g_window_system = nullptr;
}

void WindowSystem::Update(float dt) {
    (void)dt;
    m_platform->AcceptDroppedFiles();
}

void WindowSystem::Initialize() {
    LoadSettings(kWindowSettingsPath);
    OpenWindow();
}

void WindowSystem::OpenWindow() {
    // The console: standard output and error already reach the terminal.
    m_window_rect[0] = 0;
    m_window_rect[1] = 0;
    m_window_rect[2] = m_winwidth;
    m_window_rect[3] = m_winheight;

    // Open the window; without it (or its context) nothing can be drawn, so
    // the program ends here with the reason.
    std::string error;
    if (!m_platform->CreateWindow({m_title, m_winwidth, m_winheight}, this, error))
        VELK_FATAL("Window creation failed: " + error);
    // A new window reports its restored size at once (no context yet, so only
    // the drawable size changes).
    Platform::WindowEvent created;
    created.type = Platform::WindowEvent::SIZE_RESTORED;
    OnWindowEvent(created);
    m_platform->GetMonitorSize(g_monitor_width, g_monitor_height);
    if (!m_platform->CreateContext(error)) VELK_FATAL("OpenGL context creation failed: " + error);

    m_platform->Show();
    if (g_is_fullscreen) SetFullscreen(true, 0, 0);
}

void WindowSystem::HandleMessage(Message* message) {
    const KeyUp* key = MessageAs<KeyUp>(message);
    if (!key || key->m_key != Platform::KEY_F6) return;
    SetFullscreen(g_fullscreen_toggle, g_windowed_width, g_windowed_height);
    g_fullscreen_toggle = !g_fullscreen_toggle;
}

void WindowSystem::LoadSettings(const std::string& path) {
    JsonUnserializer reader;
    reader.Open(path);
    reader.Parse();
    // A root that is not an object holds none of the keys: each is reported.
    const JsonValue& root = reader.Root();
    ReadString(root, "name", m_name);
    ReadString(root, "title", m_title);
    ReadBool(root, "Activate_Console", m_activate_console);
    ReadBool(root, "Activate_ImGui", m_activate_imgui);
    ReadBool(root, "fullscreen", m_fullscreen);
    ReadInt(root, "winwidth", m_winwidth);
    ReadInt(root, "winheight", m_winheight);
    // A size no window can have (missing, below 1 or absurdly large) is
    // reported and replaced by the default.
    const auto check = [&path](const char* key, int& side, int fallback) {
        if (side >= 1 && side <= kMaxWindowSide) return;
        std::printf("%s: %s %d is no window size, using %d\n", path.c_str(), key, side, fallback);
        side = fallback;
    };
    check("winwidth", m_winwidth, kDefaultWindowWidth);
    check("winheight", m_winheight, kDefaultWindowHeight);
    g_windowed_width = m_winwidth;
    g_windowed_height = m_winheight;
    g_is_fullscreen = m_fullscreen;
}

void WindowSystem::SetFullscreen(bool fullscreen, int width, int height) {
    int size_width = width, size_height = height;
    if (fullscreen) {
        // Cover the monitor; the size handling runs at once as for a maximised window.
        m_platform->EnterFullscreen();
        Platform::WindowEvent maximised;
        maximised.type = Platform::WindowEvent::SIZE_MAXIMISED;
        g_is_fullscreen = true;
        OnWindowEvent(maximised);
        size_width = static_cast<int>(m_window_size.x);
        size_height = static_cast<int>(m_window_size.y);
    } else {
        g_windowed_width = width;
        g_windowed_height = height;
        m_platform->EnterWindowed(width, height);
        ResizeViewport(width, height);
        g_is_fullscreen = false;
    }
    m_window_size = MakeVector3D(static_cast<float>(size_width), static_cast<float>(size_height), 1.0f);
}

void WindowSystem::ResizeViewport(int width, int height) {
    // Sizes below 1 count as 1: the quotient below must never divide by 0 or overflow.
    const int h = height < 1 ? 1 : height;
    width = width < 1 ? 1 : width;
    // The aspect is the integer quotient (1 for 1920 x 1080); the shader
    // programs use their own projection, so only the viewport matters.
    m_platform->ResetViewport(width, h, static_cast<float>(width / h));
}

void WindowSystem::OnWindowEvent(const Platform::WindowEvent& event) {
    using Platform::WindowEvent;
    switch (event.type) {
        case WindowEvent::KEY_DOWN:
        case WindowEvent::MOUSE_DOWN:
            SendKeyDown(event.code);
            return;
        case WindowEvent::KEY_UP:
        case WindowEvent::MOUSE_UP:
            SendKeyUp(event.code);
            return;
        case WindowEvent::MOUSE_MOVE: {
            // Client coordinates as 16-bit unsigned words.
            MouseMoving moving(MakeVector3D(static_cast<float>(static_cast<std::uint16_t>(event.x)),
                                            static_cast<float>(static_cast<std::uint16_t>(event.y)), 1.0f));
            Core::BroadcastMessage(&moving);
            return;
        }
        case WindowEvent::WHEEL: {
            if (event.delta == 0) return;
            MouseScroll scroll(event.delta > 0 ? 0u : 1u);
            Core::BroadcastMessage(&scroll);
            return;
        }
        case WindowEvent::DROP_FILES: {
            DroppedFile dropped(event.paths);
            Core::BroadcastMessage(&dropped);
            return;
        }
        case WindowEvent::FOCUS_LOST: {
            GameLoseFocus lose(true);
            Core::BroadcastMessage(&lose);
            Mute mute(true, AUDIO_GROUP_MASTER);
            Core::BroadcastMessage(&mute);
            m_platform->Minimise();
            return;
        }
        case WindowEvent::FOCUS_GAINED: {
            Mute unmute(false, AUDIO_GROUP_MASTER);
            Core::BroadcastMessage(&unmute);
            SetFullscreen(g_is_fullscreen, g_windowed_width, g_windowed_height);
            return;
        }
        case WindowEvent::SIZE_RESTORED:
            // The configured size, whatever size the border was dragged to.
            ResizeViewport(g_windowed_width, g_windowed_height);
            m_window_size = MakeVector3D(static_cast<float>(g_windowed_width),
                                         static_cast<float>(g_windowed_height), 1.0f);
            return;
        case WindowEvent::SIZE_MAXIMISED: {
            // The monitor's size; but without a window manager a fullscreen
            // window may keep its windowed size: then draw to the size it
            // really has, never to a larger one.
            int width = g_monitor_width, height = g_monitor_height;
            int real_width = 0, real_height = 0;
            if (g_is_fullscreen && m_platform->GetClientSize(real_width, real_height) && real_width > 0 &&
                real_height > 0 && (real_width < width || real_height < height)) {
                width = real_width;
                height = real_height;
            }
            ResizeViewport(width, height);
            m_window_size = MakeVector3D(static_cast<float>(width), static_cast<float>(height), 1.0f);
            return;
        }
        case WindowEvent::CLOSE:
            // The main loop ends after the steps already due.
            if (g_core) g_core->m_running = false;
            return;
    }
}

}  // namespace VelkEngine
