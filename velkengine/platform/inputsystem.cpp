/*
 * Polls the keyboard and mouse once per engine step and broadcasts direction-key and mouse-button
 * messages, and maps the cursor from client pixels to world coordinates. Poll pumps the window,
 * then compares each binding's state with its held flag, so that a release is reported once.
 * GetMouseWorldPosition returns the override while one is set. Otherwise it maps the cursor with a
 * view height taken from the z set by SetViewTranslationZ.
 */
#include "platform/inputsystem.h"

#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "core/message.h"
#include "platform/windowsystem.h"

namespace VelkEngine {

// The destructor clears this only while it still points to that instance.
InputSystem* g_input_system = nullptr;

namespace {

float g_view_translation_z = 0.0f;

// The cursor in client pixels as a message position.
Vector3D CursorPosition(Platform::PlatformWindow& window) {
    int x = 0, y = 0;
    window.GetCursorClientPosition(x, y);
    return MakeVector3D(static_cast<float>(x), static_cast<float>(y), 1.0f);
}

}  // namespace

InputSystem::InputSystem() { g_input_system = this; }

InputSystem::~InputSystem() {
    std::printf("Destructor of InputSystem\n");
    if (g_input_system == this) g_input_system = nullptr;
}

// dt is unused: every call polls.
void InputSystem::Update(float dt) {
    (void)dt;
    Poll();
}

void InputSystem::Initialize() {
    m_up_key = 'W';
    m_down_key = 'S';
    m_left_key = 'A';
    m_right_key = 'D';
    m_left_button = Platform::KEY_LBUTTON;
    m_right_button = Platform::KEY_RBUTTON;
    // Cleared so that the first poll reports no releases.
    for (bool& held : m_key_held) held = false;
    for (bool& held : m_button_held) held = false;
}

void InputSystem::Poll() {
    Platform::PlatformWindow& window = g_window_system->Window();
    // One window event; its handling broadcasts before the polled messages.
    window.PumpEvents();
    // Without the focus nothing is polled and the held flags stay.
    if (!window.HasKeyboardFocus()) return;

    const std::uint32_t keys[4] = {m_up_key, m_down_key, m_left_key, m_right_key};
    // The message carries d, the binding's place in keys: 0 up, 1 down, 2 left, 3 right. A pressed
    // message goes out on every poll while the key is down, and a released one once.
    for (std::uint32_t d = 0; d < 4; ++d) {
        if (window.IsKeyDown(keys[d])) {
            PlayerDirectionKey pressed(d, true);
            Core::BroadcastMessage(&pressed);
            m_key_held[d] = true;
        } else if (m_key_held[d]) {
            PlayerDirectionKey released(d, false);
            Core::BroadcastMessage(&released);
            m_key_held[d] = false;
        }
    }

    const std::uint32_t buttons[2] = {m_left_button, m_right_button};
    for (std::uint32_t b = 0; b < 2; ++b) {
        const bool down = window.IsKeyDown(buttons[b]);
        // A button sends a message on every poll while down, and one more, with down false, on the
        // poll where it comes up.
        if (!down && !m_button_held[b]) continue;
        MouseButton message(b, down, CursorPosition(window));
        Core::BroadcastMessage(&message);
        m_button_held[b] = down;
    }
}

void SendKeyDown(std::uint64_t key) {
    KeyDown message(key);
    Core::BroadcastMessage(&message);
}

void SendKeyUp(std::uint64_t key) {
    KeyUp message(key);
    Core::BroadcastMessage(&message);
}

void SetViewTranslationZ(float z) { g_view_translation_z = z; }

// Example: a distance minus z of 10 and a half angle of 45 degrees give a height of 20.
float ViewWorldHeight(float view_translation_z) {
    const float half_angle = DegreesToRadians(kViewFieldOfViewDegrees * 0.5f);
    return 2.0f * (kCameraDistance - view_translation_z) * std::tan(half_angle);
}

Vector3D MouseToWorld(float cursor_x, float cursor_y, const Vector3D& window_size, float view_world_height) {
    const float h = window_size.y;
    // Without a positive height the aspect falls back to 1.
    return MouseToWorld(cursor_x, cursor_y, window_size, view_world_height, h > 0.0f ? window_size.x / h : 1.0f);
}

Vector3D MouseToWorld(float cursor_x, float cursor_y, const Vector3D& window_size, float view_world_height,
                      float view_aspect) {
    const float w = window_size.x;
    const float h = window_size.y;
    // A window without a size yet has no pixels to map.
    if (!(h > 0.0f) || !(w > 0.0f)) return MakeVector3D(0.0f, 0.0f, 1.0f);
    // World units per client pixel, per axis: the client width shows the
    // view's width, the client height its height.
    const float sx = view_world_height * view_aspect / w;
    // Example: an 800 x 600 window, a view height of 6 and an aspect of 4/3 give 0.01 on both
    // axes.
    const float sy = view_world_height / h;
    // Y is negated because pixel rows grow downwards. In the example above, cursor (400, 300) maps
    // to (0, 0) and cursor (0, 0) maps to (-4, 3).
    return MakeVector3D((cursor_x - 0.5f * w) * sx, -((cursor_y - 0.5f * h) * sy), 1.0f);
}

namespace {
bool s_mouse_override_set = false;
Vector3D s_mouse_override = MakeVector3D(0.0f, 0.0f, 1.0f);
}  // namespace

void SetMouseWorldOverride(const Vector3D& position) {
    s_mouse_override = position;
    s_mouse_override_set = true;
}

void ClearMouseWorldOverride() { s_mouse_override_set = false; }

// The settings aspect ratio is used here, not the window's, so the mapping follows the view even
// when the window's shape differs.
Vector3D GetMouseWorldPosition() {
    if (s_mouse_override_set) return s_mouse_override;
    if (!g_window_system) return MakeVector3D(0.0f, 0.0f, 1.0f);
    const Vector3D cursor = CursorPosition(g_window_system->Window());
    return MouseToWorld(cursor.x, cursor.y, g_window_system->m_window_size, ViewWorldHeight(g_view_translation_z),
                        SettingsAspectRatio());
}

}  // namespace VelkEngine
