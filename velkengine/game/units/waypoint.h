// Waypoint: a free-running patrol. Every step it pushes its object toward the
// next point of a fixed list with a short AddForceToObject, stops the body on
// reaching the point, and walks the list back from its end once the last point
// is reached. It can also draw the list as debug lines. Nothing in the turn
// logic drives or reads it; the logic system updates it in turn "Waypoint".
#pragma once

#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class Waypoint : public LogicComponent {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "Waypoint";

    explicit Waypoint(GameObject* owner) : LogicComponent(owner) {}
    Waypoint(const Waypoint&) = default;

    // The stored fields, in file order.
    static const FieldList<Waypoint>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Nothing to set up: the follower needs no first-step work.
    void Init() override {}
    // The draw step (whether or not the follower is active), then the move step.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }

    // Sends one white DrawLine per segment of the path while m_draw is set,
    // the owner is active and the path has two points or more.
    void DrawPath() const;
    // One step of following: push toward the next point, snap on reaching it,
    // pause once m_limit seconds of pushing have passed, reverse at the end.
    void Move(float dt);

    bool m_draw = false;
    bool m_reached = false;         // set on a reached point, a pause or an empty path
    std::uint32_t m_lastIndex = 0;  // point last reached; the next is m_lastIndex + 1
    float m_snappingDist = 10.0f;   // a point nearer than this counts as reached
    float m_speed = 100.0f;         // magnitude of each push
    float m_curr_movement = 0.0f;   // seconds of pushing toward the current point
    float m_limit = 1.0f;           // seconds of pushing before a one-step pause
    std::vector<Vector3D> m_path;   // world points
};

}  // namespace VelkEngine
