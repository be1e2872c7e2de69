/*
 * Implements the rigid body's timed force and torque records, its field list for files and
 * reflection, and the setters that keep the inverses of mass and inertia in step. A record passes
 * through two calls: ExpireForces clears its flag once its age reaches its lifetime, and the next
 * UpdateForces removes it after ageing the records still active. ActiveForce and ActiveTorque add
 * up only flagged records, so an expired record stops acting even before it is removed.
 */
#include "physics/rigidbody.h"

#include <algorithm>

namespace VelkEngine {

namespace {

// Ages the active records of list by dt, then drops the inactive ones.
template <typename Record>
void AgeAndPrune(std::vector<Record>& list, float dt) {
    // Example: lifetime 0.5 and dt 0.25 give age 0.5 after two updates; the following ExpireForces
    // clears the flag, and the update after that removes the record.
    for (Record& r : list)
        if (r.m_active) r.m_age += dt;
    // remove_if keeps the order of the records that stay, so both lists remain oldest first.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Record& r) { return !r.m_active; }), list.end());
}

// Marks the records whose age reached their lifetime as inactive.
template <typename Record>
void Expire(std::vector<Record>& list) {
    // The comparison is >=, so a record with lifetime 0 expires at the first call, even if it was
    // never aged.
    for (Record& r : list)
        if (r.m_age >= r.m_lifetime) r.m_active = false;
}

}  // namespace

const FieldList<RigidBody>& RigidBody::Fields() {
    // Built once, on the first call. Mass and inertia go through their setters so that reading a
    // file also updates both inverses.
    static const FieldList<RigidBody> fields =
        FieldList<RigidBody>()
            .Stored("m_vel", &RigidBody::m_vel)
            .Stored("m_accel", &RigidBody::m_accel)
            .Accessor("m_mass", &RigidBody::GetMass, &RigidBody::SetMass, "float", "Mass")
            .Accessor("m_inertia", &RigidBody::GetInertia, &RigidBody::SetInertia, "float", "Inertia")
            .Stored("m_sleeper_vel", &RigidBody::m_sleeper_vel)
            .Stored("m_sleeper_rot_vel", &RigidBody::m_sleeper_rot_vel)
            .Field("m_drag", &RigidBody::m_drag, "float", "Drag")
            .Field("m_angular_drag", &RigidBody::m_angular_drag, "float", "Ang Drag")
            .Field("m_rest", &RigidBody::m_rest, "float", "Rest");
    return fields;
}

void RigidBody::UpdateForces(float dt) {
    AgeAndPrune(m_forces, dt);
    AgeAndPrune(m_torques, dt);
}

void RigidBody::ExpireForces() {
    Expire(m_forces);
    Expire(m_torques);
}

Vector3D RigidBody::ActiveForce() const {
    Vector3D sum = MakeVector3D(0.0f, 0.0f, 0.0f);
    for (const DirectionalForce& f : m_forces) {
        if (!f.m_active) continue;
        // The direction is not normalised, so its length scales the magnitude.
        sum += f.m_direction * f.m_magnitude;
    }
    return sum;
}

float RigidBody::ActiveTorque() const {
    float sum = 0.0f;
    for (const RotationalForce& t : m_torques)
        if (t.m_active) sum += t.m_torque;
    return sum;
}

void RigidBody::SetMass(float mass) {
    m_mass = mass;
    // Example: mass 4 gives 0.25; mass 0 or a negative mass gives 0.
    m_inv_mass = InverseOf(mass);
}

void RigidBody::SetInertia(float inertia) {
    m_inertia = inertia;
    m_inv_inertia = InverseOf(inertia);
}

}  // namespace VelkEngine

// Registers RigidBody for reflection with the same field list that Serialize and Deserialize use.
RTTR_REGISTRATION {
    VelkEngine::ReflectComponent<VelkEngine::RigidBody>("RigidBody").Fields(VelkEngine::RigidBody::Fields());
}
