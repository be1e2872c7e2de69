// AIComp: the logic component that makes an enemy patrol. In the enemy turn
// the controller's move phase calls MoveToNextWaypoint once per rest step
// until the enemy's m_acted is set; each call pushes the unit toward the
// current waypoint of its Enemy record, advances to the next point once the
// unit is within the snap range and turns the patrol around at its end.
#pragma once

#include <cstddef>

#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

class AIComp : public LogicComponent {
public:
    // Its one name: as a component and as a turn of the logic pass.
    static constexpr char kTypeName[] = "AIComp";

    // A patrol marker; its step length is set by the first Update.
    explicit AIComp(GameObject* owner) : LogicComponent(owner) {}
    AIComp(const AIComp&) = default;

    // The component stores no field: objects files only name it.
    static const FieldList<AIComp>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Does nothing (the patrol has nothing to set up); the flag stays clear.
    void Init() override {}
    // Keeps dt as the time one driving step adds to the enemy's move timer.
    void Update(float dt) override { m_dt = dt; }
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }

    // One movement step of the owner's Enemy: drives toward its waypoint with
    // a timed force, or counts it reached, or ends the move when the driving
    // time is spent. Afterwards the enemy's m_acted says whether the move is
    // over. A patrol that cannot progress (no Transform or RigidBody, no
    // waypoints, or every waypoint within reach, one alone included) ends its
    // move instead of waiting for ever; a single point out of reach is driven to.
    // A move ends too once it has found twice as many points reached as the
    // patrol has (to every point and back): points so close that each push
    // reaches the next would otherwise keep the move going for ever.
    void MoveToNextWaypoint();

    // Force magnitude per unit of the enemy's m_move_speed, and its lifetime.
    static constexpr float kForceFactor = 100.0f;
    static constexpr float kForceLifetime = 1.0f;

    float m_dt = 1.0f / 60.0f;  // step length of the last Update

    // Waypoints found reached in the move under way.
    std::size_t m_reached_in_move = 0;

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
