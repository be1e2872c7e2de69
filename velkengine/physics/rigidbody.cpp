#include "physics/rigidbody.h"

#include <algorithm>

namespace VelkEngine {

namespace {

// Ages the active records of list by dt, then drops the inactive ones.
template <typename Record>
void AgeAndPrune(std::vector<Record>& list, float dt) {
    for (Record& r : list)
        if (r.m_active) r.m_age += dt;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Record& r) { return !r.m_active; }), list.end());
}

// Marks the records whose age reached their lifetime as inactive.
template <typename Record>
void Expire(std::vector<Record>& list) {
    for (Record& r : list)
        if (r.m_age >= r.m_lifetime) r.m_active = false;
}

}  // namespace

void RigidBody::Deserialize(const JsonValue& value) {
    ReadVector3D(value, "m_vel", m_vel);
    ReadVector3D(value, "m_accel", m_accel);
    ReadFloat(value, "m_mass", m_mass);
    ReadFloat(value, "m_inertia", m_inertia);
    ReadVector3D(value, "m_sleeper_vel", m_sleeper_vel);
    ReadFloat(value, "m_sleeper_rot_vel", m_sleeper_rot_vel);
    ReadFloat(value, "m_drag", m_drag);
    ReadFloat(value, "m_angular_drag", m_angular_drag);
    ReadFloat(value, "m_rest", m_rest);
    UpdateInverses();
}

void RigidBody::Serialize(JsonSerializer& serializer) {
    WriteVector3D(serializer, "m_vel", m_vel);
    WriteVector3D(serializer, "m_accel", m_accel);
    WriteFloat(serializer, "m_mass", m_mass);
    WriteFloat(serializer, "m_inertia", m_inertia);
    WriteVector3D(serializer, "m_sleeper_vel", m_sleeper_vel);
    WriteFloat(serializer, "m_sleeper_rot_vel", m_sleeper_rot_vel);
    WriteFloat(serializer, "m_drag", m_drag);
    WriteFloat(serializer, "m_angular_drag", m_angular_drag);
    WriteFloat(serializer, "m_rest", m_rest);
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
        sum.x += f.m_direction.x * f.m_magnitude;
        sum.y += f.m_direction.y * f.m_magnitude;
        sum.z += f.m_direction.z * f.m_magnitude;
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
    m_inv_mass = InverseOf(mass);
}

void RigidBody::SetInertia(float inertia) {
    m_inertia = inertia;
    m_inv_inertia = InverseOf(inertia);
}

void RigidBody::UpdateInverses() {
    m_inv_mass = InverseOf(m_mass);
    m_inv_inertia = InverseOf(m_inertia);
}

}  // namespace VelkEngine

RTTR_REGISTRATION {
    using VelkEngine::RigidBody;
    VelkEngine::ReflectComponent<RigidBody>("RigidBody")
        .Field("m_mass", &RigidBody::GetMass, &RigidBody::SetMass, "float", "Mass")
        .Field("m_inertia", &RigidBody::GetInertia, &RigidBody::SetInertia, "float", "Inertia")
        .Field("m_drag", &RigidBody::m_drag, "float", "Drag")
        .Field("m_angular_drag", &RigidBody::m_angular_drag, "float", "Ang Drag")
        .Field("m_rest", &RigidBody::m_rest, "float", "Rest");
}
