// EnvironmentBlackhole: a spinning hazard. Every step it turns its object by
// half a degree and pulls every loose body within its range toward its centre
// with a short AddForceToObject (units, particles, the camera and movable
// barriers are never pulled). A unit that touches it has its health set to 0,
// and its own update plays its death; any other movable body that touches it
// (a flying projectile, say) is switched off. It switches its object and its
// children on at its first logic pass, whatever the objects file says.
#pragma once

#include <memory>

#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

template <typename T>
class ComponentManager;
class RigidBody;

class EnvironmentBlackhole : public LogicComponent {
public:
    // Its one name: as a component, as a turn of the logic pass and in reflection.
    static constexpr char kTypeName[] = "EnvironmentBlackhole";

    explicit EnvironmentBlackhole(GameObject* owner) : LogicComponent(owner) {}
    // Copies both settings and shares the body store.
    EnvironmentBlackhole(const EnvironmentBlackhole&) = default;

    // The stored and reflected fields, in file order.
    static const FieldList<EnvironmentBlackhole>& Fields();
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Takes the body store, starts the "loop" state and the emitter, and
    // switches the owner and its children on.
    void Init() override;
    // Runs Init at the first logic pass; then, while active, Spin and Pull.
    void Update(float dt) override;
    void Destroy() override {}
    void HandleMessage(Message* message) override { (void)message; }
    // A unit touching the hole gets health 0; another movable body is switched off.
    void OnCollisionEnter(CollisionManifold* manifold) override;

    // Turns the owner by half a degree.
    void Spin();
    // Sends each pullable active body within m_suction_range a 0.1-s force of
    // 100 x m_suction_force toward the hole's centre.
    void Pull();

    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;  // set by Init
    float m_suction_force = 10.0f;   // the force sent is 100 times this
    float m_suction_range = 100.0f;  // world distance pulled, inclusive

    RTTR_ENABLE(LogicComponent)
};

}  // namespace VelkEngine
