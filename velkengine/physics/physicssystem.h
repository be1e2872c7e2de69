// PhysicsSystem: the fifth system. Once per step it ages the timed forces of
// every active RigidBody and integrates the bodies (semi-implicit Euler with
// drag on the owner's local pose), and it composes the world pose of every
// Transform through its ancestors (UpdateWorldTransforms), which the main
// loop also runs before every step. It turns the force, torque, rotate and
// scale messages into changes of bodies and transforms. Reached through
// g_physics_system.
#pragma once

#include <memory>

#include "core/componentmanager.h"
#include "core/system.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

class PhysicsSystem : public System {
public:
    // Stores itself in g_physics_system; the component types are registered
    // by whoever creates it.
    PhysicsSystem();
    // Prints "Destructor of PhysicsSystem" and lets go of the managers.
    ~PhysicsSystem() override;

    // One physics step: world pass, integration of every active body, world pass.
    void Update(float dt) override;
    // A paused step: the world passes only; no body moves, no force ages.
    void PausedUpdate(float dt) override;
    // Takes the managers it walks, installs the main loop's world pass and runs it once.
    void Initialize() override;
    // AddForceToObject, AddTorqueToObject, RotateObject, ScaleObject; a
    // message naming no live object with a RigidBody is ignored.
    void HandleMessage(Message* message) override;

    // Recomputes the world pose of every live Transform from the local poses.
    void UpdateWorldTransforms();

    std::shared_ptr<ComponentManager<RigidBody>> m_rigidbody_manager;
    std::shared_ptr<ComponentManager<Transform>> m_transform_manager;

private:
    // Ages the body's records and moves its owner by one step of dt.
    void Integrate(RigidBody& body, float dt);
    // The RigidBody of the live object at index, or null when there is none.
    static RigidBody* BodyOf(std::uint32_t index);
    // The Transform of the live object at index when it has a RigidBody, or null.
    static Transform* MovableTransformOf(std::uint32_t index);
};

extern PhysicsSystem* g_physics_system;

}  // namespace VelkEngine
