// Camera: the logic component that marks the object the view follows. The
// render system takes the view from the world position of the owner of the
// last active Camera plus ViewOffset(); objects whose parent carries a Camera
// are the HUD. Gameplay starts shakes by writing the shake fields; the logic
// system updates cameras every unpaused step.
#pragma once

#include <cstdint>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Camera : public LogicComponent {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "Camera";

    // A still camera, inactive until its level's controller switches it on.
    explicit Camera(GameObject* owner);
    Camera(const Camera& other) = default;

    // Prints "Camera Init" and seeds the engine's random numbers from the
    // clock. Nothing calls it.
    void Init() override;
    // Runs the shake: while it lasts, every step draws a new displacement of
    // 0 to 4 magnitudes along +x, +y and +z; when it ends the displacement goes.
    void Update(float dt) override;
    // Prints "Camera Destroy". Nothing calls it.
    void Destroy() override;
    void HandleMessage(Message* message) override { (void)message; }

    // Stores "m_offset", "m_shakemag", "m_xlimit" and "m_ylimit"; the shake
    // in progress is not stored. Nothing is reflected.
    static const FieldList<Camera>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Starts (or restarts) a shake of duration seconds at magnitude world units.
    void StartShake(float duration, float magnitude);
    // The offset of the view from the owner: the authored offset plus the
    // current shake displacement.
    Vector3D ViewOffset() const;

    float m_shake_timer = 0.0f;     // seconds since the current shake started
    Vector3D m_offset = MakeVector3D(0.0f, 0.0f, 0.0f);  // authored view offset
    bool m_shaking = false;
    float m_shake_duration = 0.0f;  // seconds
    float m_shakemag = 1.0f;        // world units per unit of displacement
    std::int32_t m_xlimit = 1;      // margins in tiles beyond half the level map
    std::int32_t m_ylimit = 1;
    Vector3D m_shake_offset = MakeVector3D(0.0f, 0.0f, 0.0f);  // this step's displacement
};

}  // namespace VelkEngine
