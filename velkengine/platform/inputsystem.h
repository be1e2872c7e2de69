// InputSystem: the third engine system. Every step it pumps the window's
// events (at most one input event is dispatched, so the window system's event
// handling runs from here), then, while the window has the keyboard focus,
// polls W, S, A, D and the two mouse buttons: a pressed message in every step
// a key or button is held, a released one once after it is let go. It also
// maps the cursor to world units.
#pragma once

#include <cstdint>

#include "core/mathlib.h"
#include "core/view.h"
#include "core/system.h"

namespace VelkEngine {

class InputSystem : public System {
public:
    // Stores itself in g_input_system.
    InputSystem();
    // Prints its destructor line.
    ~InputSystem() override;

    // Polls (dt unused); the same while the core is paused.
    void Update(float dt) override;
    void PausedUpdate(float dt) override { Update(dt); }
    // Sets the key and button table and clears the held flags.
    void Initialize() override;
    void HandleMessage(Message*) override {}

    // Dispatches at most one window event, then polls the held keys and
    // buttons and broadcasts PlayerDirectionKey and MouseButton.
    void Poll();

    std::uint32_t m_up_key = 0;     // direction 0
    std::uint32_t m_down_key = 0;   // direction 1
    std::uint32_t m_left_key = 0;   // direction 2
    std::uint32_t m_right_key = 0;  // direction 3
    std::uint32_t m_left_button = 0;   // button 0
    std::uint32_t m_right_button = 0;  // button 1
    bool m_key_held[4] = {false, false, false, false};
    bool m_button_held[2] = {false, false};
};

extern InputSystem* g_input_system;

// Broadcast a KeyDown or KeyUp holding key (a key number or mouse flag word).
void SendKeyDown(std::uint64_t key);
void SendKeyUp(std::uint64_t key);

// Distance along z from the camera to the world plane when the frame's view
// translation z is 0 (the view's constants are in core/view.h).
constexpr float kCameraDistance = kEyeDistance;

// Sets the z of the frame's view translation (the camera's z plus its
// offset); the render system keeps it current. 0 until set.
void SetViewTranslationZ(float z);

// World height that the view spans from bottom to top of the window:
// 2 x (1303.5 - view translation z) x tan(22.5 degrees), about 1079.85.
float ViewWorldHeight(float view_translation_z);

// The cursor at client pixel (cursor_x, cursor_y) (y down) of a window of
// the given size, in world units relative to the window centre, y up, z 1,
// through a view whose aspect is the window's own.
Vector3D MouseToWorld(float cursor_x, float cursor_y, const Vector3D& window_size, float view_world_height);
// The same through a view of aspect view_aspect: the client width shows
// view_world_height x view_aspect world units, the client height
// view_world_height (the projection keeps the settings' aspect, which a
// fullscreen monitor need not have).
Vector3D MouseToWorld(float cursor_x, float cursor_y, const Vector3D& window_size, float view_world_height,
                      float view_aspect);

// The cursor now, in world units relative to the window centre (the camera
// position is not included), from the window system's drawable size, the
// view's z and the settings' aspect; the
// override's answer while one is set; (0, 0, 1) without a window system.
Vector3D GetMouseWorldPosition();

// Replaces GetMouseWorldPosition's answer with position (runs without a
// window, such as headless gameplay tests); ClearMouseWorldOverride restores
// the window's cursor.
void SetMouseWorldOverride(const Vector3D& position);
void ClearMouseWorldOverride();

}  // namespace VelkEngine
