// RigidBody: the component that makes an object move under the physics
// system. It holds linear and angular velocity and acceleration, mass and
// inertia with their inverses, drag, restitution, and the timed forces and
// torques that act on the body. Forces are never applied directly: senders
// broadcast AddForceToObject or AddTorqueToObject and the physics system
// appends a timed record, which acts for its lifetime and is then dropped.
// Velocities are world units per second; angular ones degrees per second.
#pragma once

#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/mathlib.h"

namespace VelkEngine {

class GameObject;

// One timed force.
struct DirectionalForce {
    float m_age = 0.0f;       // seconds acted so far
    float m_lifetime = 0.0f;  // seconds to act
    bool m_active = true;     // cleared once expired
    Vector3D m_direction{};   // not normalised
    float m_magnitude = 0.0f;
};

// One timed torque.
struct RotationalForce {
    float m_age = 0.0f;
    float m_lifetime = 0.0f;
    bool m_active = true;
    float m_torque = 0.0f;  // times the inverse inertia: degrees per second squared
};

class RigidBody : public GameComponentBase {
public:
    explicit RigidBody(GameObject* owner) : GameComponentBase(owner) {}
    // A copy has its own force and torque records (ageing one never ages the other).
    RigidBody(const RigidBody&) = default;
    RigidBody& operator=(const RigidBody&) = default;

    // The stored and reflected fields: "m_vel", "m_accel", "m_mass",
    // "m_inertia", "m_sleeper_vel", "m_sleeper_rot_vel", "m_drag",
    // "m_angular_drag", "m_rest"; mass and inertia go through their setters.
    static const FieldList<RigidBody>& Fields();
    // Reads the nine stored fields; both inverses follow mass and inertia.
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the nine stored fields in list order.
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Ages every active record by dt, then drops the records that expired in
    // an earlier step (order kept). Called once per step of an active body.
    void UpdateForces(float dt);
    // Clears the active flag of every record whose age reached its lifetime.
    void ExpireForces();
    // The sum of direction x magnitude over active forces.
    Vector3D ActiveForce() const;
    // The sum of torque over active torques.
    float ActiveTorque() const;

    // Mass and inertia with their inverses (1 / x for x > 0, otherwise 0),
    // which the setters keep in step; set by files and the property editor.
    float GetMass() const { return m_mass; }
    float GetInvMass() const { return m_inv_mass; }
    void SetMass(float mass);
    float GetInertia() const { return m_inertia; }
    float GetInvInertia() const { return m_inv_inertia; }
    void SetInertia(float inertia);

    Vector3D m_prev_vel{};  // velocity when the last step began
    Vector3D m_vel{};
    Vector3D m_accel{};
    float m_angular_vel = 0.0f;  // degrees per second
    float m_angular_accel = 0.0f;
    std::vector<DirectionalForce> m_forces;   // oldest first
    std::vector<RotationalForce> m_torques;   // oldest first
    Vector3D m_sleeper_vel{};       // stored and saved only
    float m_sleeper_rot_vel = 0.0f;  // stored and saved only
    float m_drag = 0.0f;           // per second
    float m_angular_drag = 0.0f;   // per second
    float m_rest = 0.0f;           // coefficient of restitution

    RTTR_ENABLE(GameComponentBase)

private:
    float m_mass = 1.0f;
    float m_inv_mass = 1.0f;
    float m_inertia = 1.0f;
    float m_inv_inertia = 1.0f;
};

// 1 / x for x > 0, otherwise 0 (a NaN included).
inline float InverseOf(float x) { return x > 0.0f ? 1.0f / x : 0.0f; }

}  // namespace VelkEngine
